// The save file's own reader and writer against SimpleIni, which they
// replace: the same values and the same bytes as its Save() for every file,
// before and after the app's writes (but for the one more pair of quotes
// around a value in quotes of its own).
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

// A text read by the save file's document and by SimpleIni with the save
// file's options, changed alike.
struct Document {
    explicit Document(const std::string& text)
    {
        load_as_the_save_file(ini, text);
        ours.load(text);
    }
    void set(const char* section, const char* key, const char* value)
    {
        ini.SetValue(section, key, value);
        ours.set(section, key, value);
    }
    std::string saved() { return reference_text(ini); }
    std::string written() const
    {
        std::string out;
        append_ini_text(ours, out);
        return out;
    }
    // Every section and key SimpleIni holds, in order, with its value, and nothing else.
    void expect_same_values(const std::string& name) const
    {
        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        sections.sort(CSimpleIniA::Entry::LoadOrder());
        std::vector<std::string> expected;
        for (auto const& section : sections) {
            CSimpleIniA::TNamesDepend keys;
            ini.GetAllKeys(section.pItem, keys);
            keys.sort(CSimpleIniA::Entry::LoadOrder());
            for (auto const& key : keys) {
                expected.push_back(std::string(section.pItem) + "/" + key.pItem + "=" + ini.GetValue(section.pItem, key.pItem));
                auto const found = ours.value(section.pItem, key.pItem);
                ASSERT_TRUE(found) << name << ": " << section.pItem << "/" << key.pItem;
                EXPECT_EQ(*found, ini.GetValue(section.pItem, key.pItem)) << name << ": " << section.pItem << "/" << key.pItem;
            }
        }
        std::vector<std::string> held;
        for (auto const& section : ours.sections()) {
            auto const section_name = std::string(ours.text(section.name));
            ours.for_each_key(section_name, [&](std::string_view key, std::string_view value) {
                held.push_back(section_name + "/" + std::string(key) + "=" + std::string(value));
            });
        }
        EXPECT_EQ(held, expected) << name;
        EXPECT_EQ(ours.sections().size(), sections.size()) << name;
    }
    CSimpleIniA ini;
    IniDocument ours;
};

// What the app's accesses do to a file: change values, add keys and
// sections, store texts with blanks that need quotes.
void write_like_the_app(Document& document, int variant)
{
    document.set("save1", "Total", variant % 2 ? "412" : "1e+05");
    document.set("Date", std::to_string(variant).c_str(), "23/12/2026");
    document.set(variant % 3 ? "Dailytotal" : "New", "0", "12");
    document.set("save1", "Note", variant % 4 == 0 ? "  two blanks" : variant % 4 == 1 ? "trailing\t" : variant % 4 == 2 ? "" : "\"quoted\"");
}

void expect_same_bytes(const std::string& text, const std::string& name)
{
    for (int variant = -1; variant < 4; ++variant) {
        Document document(text);
        if (variant >= 0)
            write_like_the_app(document, variant);
        // Before any lookup has put the keys in the index, and after.
        ASSERT_EQ(document.written(), document.saved()) << name << ", writes " << variant;
        document.expect_same_values(name + ", writes " + std::to_string(variant));
        ASSERT_EQ(document.written(), document.saved()) << name << ", writes " << variant;
    }
}

TEST(IniText, ReadsAndWritesWhatSimpleIniDoesForEveryFileOfTheFuzzCorpus)
{
    int files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(KORVANE_SAVE_CORPUS)) {
        expect_same_bytes(read_file(entry.path().string()), entry.path().filename().string());
        ++files;
    }
    EXPECT_GE(files, 8);
}

TEST(IniText, ReadsAndWritesWhatSimpleIniDoesForCommentsBlanksAndOddLines)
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
             "[save1\nDay=3\n[SAVE1]\nday=4\n",
             "[\nk=1\nj=2\n[open\r\n; one\r\n; two\r\nk=3\n",
             "; a\n  \n ; b\n[s]\n\n; c\n\n\n; d\n[S]\n; lost\nK = 1\n; also lost\nk=2\n",
         }) {
        SCOPED_TRACE(text);
        expect_same_bytes(text, text);
    }
    std::string with_nul("[save1]\nk=v\0x\n[s]\nm=1\n", 23);
    expect_same_bytes(with_nul, "an inner NUL");
}

// Files made of random lines of every kind the reader knows.
TEST(IniText, ReadsAndWritesWhatSimpleIniDoesForRandomFiles)
{
    std::vector<std::string> const pieces { "[save1]", "[Date]", "[date]", "[ x ]", "[]", "[open", "; c", "# d", ";", "",
        " ", "Total=4", "total = 5 ", "0=1/1/2026", "00=2", "k=\"  q \"", "k=\"a\"", "=v", "key only", "Note=  ", "\t=\t", "a=b=c",
        "\xEF\xBB\xBF", "x=\xff\xfe", "[", "[ DATE", " ; e", "\"", "K=\"\"" };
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
// Keys in ascending order wait for the index, and plain lines one after
// another are written back as one copy of the text: a key repeated after
// them, or a value changed at either end of such lines or amid them, changes
// nothing in what is read and written.
TEST(IniText, ReadsAndWritesWhatSimpleIniDoesAroundKeysInOrderAndPlainLines)
{
    struct Case {
        const char* text;
        const char* section;
    };
    for (auto const& [text, section] : std::initializer_list<Case> {
             { "[Date]\n0=1/1/2026\n1=2/1/2026\n2=3/1/2026\n10=4/1/2026\n", "Date" },
             { "[Date]\n0=a\n1=b\n[x]\nk=1\n[date]\n1=B\n2=c\n0=A\n", "Date" },
             { "[s]\nA=1\nb=2\nB=3\nc=4\n", "s" },
             { "[s]\na=1\r\nb=2\r\nc=3", "s" },
             { "[s]\ra=1\rb=2\rc=3\r", "s" },
             { "[s]\na=1\nb = 2\nc=3\nd=\"q\"\ne=\n f=4\ng=5=6\nh=7 \ni=\"8\n", "s" },
             { "a=1\nb=2\nc=3\n[s]\nd=4\n", "" },
             { "[s]\na=1\n; the key's\nb=2\n\nc=3\n", "s" },
             // Lines left unread at load, then the same section's again, read at once, and a '[' in a value.
             { "[Date]\n0=a\n1=b\n[x]\nk=[1]\n[date]\n; the day's\n2=c\n0=A\n", "Date" },
             // Sections that start after a blank or a lone CR, which a scan for a line's '[' does not see.
             { "[s]\na=1\nb=2\ne=5\n [t]\nc=3\n[S]\r[t]\rd=4\r", "s" },
         }) {
        SCOPED_TRACE(text);
        // A visit of the section makes keys of the lines that waited.
        std::vector<std::string> keys;
        Document visited(text);
        visited.ours.for_each_key(section, [&](std::string_view key, std::string_view) { keys.emplace_back(key); });
        ASSERT_GE(keys.size(), 3u);
        ASSERT_EQ(visited.written(), visited.saved());
        visited.expect_same_values("visited");
        // Indexed ahead in idle time, or at the first lookup: the same reads and writes.
        for (std::size_t changed = 0; changed < 2 * keys.size(); ++changed) {
            for (const char* value : { "", "9", "a value longer than any before" }) {
                Document document(text);
                if (changed >= keys.size())
                    document.ours.index_all();
                ASSERT_EQ(document.written(), document.saved());
                auto const& key = keys[changed % keys.size()];
                document.set(section, key.c_str(), value);
                ASSERT_EQ(document.written(), document.saved()) << key << "=" << value;
                document.set(section, "11", value);
                document.expect_same_values(key + "=" + value);
                ASSERT_EQ(document.written(), document.saved()) << key << "=" << value << ", a key added";
            }
        }
    }
}

// Every write holds the whole document while values change, keys are added
// to sections that were read and sections are added.
TEST(IniText, WritesWhatSimpleIniDoesAsValuesChangeAndKeysAndSectionsAreAdded)
{
    for (auto const& entry : std::filesystem::directory_iterator(KORVANE_SAVE_CORPUS)) {
        auto const name = entry.path().filename().string();
        Document document(read_file(entry.path().string()));
        for (auto const& section : document.ours.sections()) {
            auto const section_name = std::string(document.ours.text(section.name));
            std::vector<std::string> keys;
            document.ours.for_each_key(section_name, [&](std::string_view key, std::string_view) { keys.emplace_back(key); });
            for (auto const& key : keys)
                document.set(section_name.c_str(), key.c_str(), " changed ");
        }
        document.expect_same_values(name + ", values changed");
        ASSERT_EQ(document.written(), document.saved()) << name << ", values changed";
        for (const char* key : { "Second", "third", "THIRD" }) {
            document.set("save1", key, "2");
            ASSERT_EQ(document.written(), document.saved()) << name << ", " << key;
        }
        document.set("A section of the test", "k", "3");
        document.set("a section of the TEST", "K", "4");
        document.expect_same_values(name + ", a section added");
        ASSERT_EQ(document.written(), document.saved()) << name << ", a section added";
    }
}

// A value set takes the place of the one before it, whether it is shorter or
// longer, so that a document changed for as long as the app runs stays the same size.
TEST(IniText, ValuesSetTakeThePlaceOfTheOnesBefore)
{
    IniDocument document;
    document.load("[save1]\nCredit=12000\nNote=a\n[Date]\n0=1/1/2026\n");
    std::size_t largest = 0;
    for (int i = 0; i < 20'000; ++i) {
        std::string const note(static_cast<std::size_t>(i % 700), 'n');
        document.set("save1", "Credit", std::to_string(12000 + 1000 * i));
        document.set("save1", "Note", note);
        document.set("Date", std::to_string(i % 3), "2/1/2026");
        ASSERT_EQ(document.value("save1", "Note"), note);
        if (i == 2'000)
            largest = document.store_size();
    }
    EXPECT_LE(document.store_size(), std::max<std::size_t>(largest, 8192));
    EXPECT_EQ(document.value("SAVE1", "credit"), std::to_string(12000 + 1000 * 19'999));
    EXPECT_EQ(document.value("Date", "0"), "2/1/2026");
    EXPECT_EQ(document.value("Date", "1/"), std::nullopt);
}

}
}
