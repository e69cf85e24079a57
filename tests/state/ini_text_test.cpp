// The save file's own writer against SimpleIni's Save(), which it replaces:
// the same bytes for every file, before and after the app's writes (but for
// the one more pair of quotes around a value in quotes of its own).
#include "state/ini_text.h"

#include "support/ini_reference.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace korvane::testing {
namespace {

// A document with the save file's options.
struct Document {
    explicit Document(const std::string& text)
    {
        ini.SetUnicode(true);
        ini.SetQuotes(true);
        ini.SetSpaces(false);
        EXPECT_GE(ini.LoadData(text.data(), text.size()), 0);
    }
    std::string saved() { return reference_text(ini); }
    std::string written() const
    {
        std::string out;
        append_ini_text(ini, out);
        return out;
    }
    CSimpleIniA ini;
};

// What the app's accesses do to a file: change values, add keys and
// sections, store texts with blanks that need quotes.
void write_like_the_app(CSimpleIniA& ini, int variant)
{
    ini.SetValue("save1", "Total", variant % 2 ? "412" : "1e+05");
    ini.SetValue("Date", std::to_string(variant).c_str(), "23/12/2026");
    ini.SetValue(variant % 3 ? "Dailytotal" : "New", "0", "12");
    ini.SetValue("save1", "Note", variant % 4 == 0 ? "  two blanks" : variant % 4 == 1 ? "trailing\t" : variant % 4 == 2 ? "" : "\"quoted\"");
}

void expect_same_bytes(const std::string& text, const std::string& name)
{
    for (int variant = -1; variant < 4; ++variant) {
        Document document(text);
        if (variant >= 0)
            write_like_the_app(document.ini, variant);
        ASSERT_EQ(document.written(), document.saved()) << name << ", writes " << variant;
    }
}

TEST(IniText, WritesWhatSimpleIniWritesForEveryFileOfTheFuzzCorpus)
{
    int files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(KORVANE_SAVE_CORPUS)) {
        expect_same_bytes(read_file(entry.path().string()), entry.path().filename().string());
        ++files;
    }
    EXPECT_GE(files, 8);
}

TEST(IniText, WritesWhatSimpleIniWritesForCommentsBlanksAndOddLines)
{
    for (const char* text : {
             "",
             "; kept by hand\n[save1]\nTotal=4\n",
             "# one\n; two\r\n\r\n; the section's\n\n# still\n[save1]\n; the key's\nTotal=4\n",
             ";\n;\n",
             "; no final line end",
             "a=1\nb=2\n[save1]\nc=3\n",
             "[save1]\nTotal=4\n[]\nx=1\nnameless=1\n",
             "\xEF\xBB\xBF; after a mark\n[save1]\n",
             "\n\n; not the file's\n[save1]\n",
             "[save1]\r\nDay=2\r\nday=5\r\n[SAVE1]\r\nTotal=3\r",
             "[save1]\rTotal=3\rDay=4",
             "[ spaced ]\n  key with blanks  =  value with blanks  \n",
             "[save1]\nq=\"  kept  \"\nr=\"\"\ns=\"a\" b\nt=\"\n",
             "[save1\nProgress\n=\n[]\n=x\n[Date]\n0\n",
             "[a]\n[b]\n; lone\n[c]\nk=1\n; end of file comment\n",
             "[save1]\nk=;not a comment\nl=#nor this\n",
         }) {
        SCOPED_TRACE(text);
        expect_same_bytes(text, text);
    }
    std::string with_nul("[save1]\nk=v\0x\n[s]\nm=1\n", 23);
    expect_same_bytes(with_nul, "an inner NUL");
}

// Files made of random lines of every kind the reader knows.
TEST(IniText, WritesWhatSimpleIniWritesForRandomFiles)
{
    std::vector<std::string> const pieces { "[save1]", "[Date]", "[date]", "[ x ]", "[]", "[open", "; c", "# d", ";", "",
        " ", "Total=4", "total = 5 ", "0=1/1/2026", "00=2", "k=\"  q \"", "k=\"a\"", "=v", "key only", "Note=  ", "\t=\t", "a=b=c",
        "\xEF\xBB\xBF", "x=\xff\xfe" };
    std::vector<std::string> const ends { "\n", "\r\n", "\r", "\n\n" };
    std::mt19937 random(12);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (size_t lines = random() % 14; lines > 0; --lines)
            text += pieces[random() % pieces.size()] + ends[random() % ends.size()];
        if (random() % 4 == 0 && !text.empty())
            text.pop_back();
        expect_same_bytes(text, "random file " + std::to_string(i));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
// The order a write keeps holds while values change, follows the keys
// added() is told of, and is found again after a section is added.
TEST(IniText, AKeptOrderHoldsWhileValuesChangeAndFollowsTheKeysAdded)
{
    for (auto const& entry : std::filesystem::directory_iterator(KORVANE_SAVE_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        Document document(read_file(entry.path().string()));
        auto& ini = document.ini;
        IniOrder order;
        auto const written = [&] {
            std::string out;
            append_ini_text(ini, order, out);
            return out;
        };
        EXPECT_FALSE(order.matches(ini));
        ASSERT_EQ(written(), document.saved());
        EXPECT_TRUE(order.matches(ini));

        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        for (auto const& section : sections) {
            CSimpleIniA::TNamesDepend keys;
            ini.GetAllKeys(section.pItem, keys);
            for (auto const& key : keys)
                ini.SetValue(section.pItem, key.pItem, " changed ");
        }
        EXPECT_TRUE(order.matches(ini)) << "values changed";
        ASSERT_EQ(written(), document.saved()) << "values changed";

        ini.SetValue("save1", "Added by the test", "1");
        EXPECT_FALSE(order.matches(ini)) << "a key added and not told";
        order.forget();
        ASSERT_EQ(written(), document.saved());
        for (const char* key : { "Second", "third" }) {
            ini.SetValue("save1", key, "2");
            order.added(ini, "save1", key);
            EXPECT_TRUE(order.matches(ini)) << key;
            ASSERT_EQ(written(), document.saved()) << key;
        }
        ini.SetValue("A section of the test", "k", "3");
        order.added(ini, "A section of the test", "k");
        EXPECT_FALSE(order.built()) << "a section added";
        ASSERT_EQ(written(), document.saved()) << "a section added";
    }
}

}
}
