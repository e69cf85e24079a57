/*
 * Checks the headless driver from the outside: its options, its script commands, its error texts
 * and its clock. Some tests start the built executable and look at exit status and output; one
 * calls run_headless_driver in process with string streams; the others feed command lines to a
 * TestApp and compare what run gives back. Expected texts are mostly compared whole, so a changed
 * message or line order has to be changed here too.
 */
#include "backends/headless/text_format.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace korvane::testing {
namespace {

TEST(Driver, ExecutableRunsAScriptAndPrintsWhatThePlatformDoes)
{
    TempFolder data;
    auto const result = run_korvane("--headless --data-dir " + data.path() + " --start \"2026-05-04 10:00:00\" --seed 3",
        "# a comment\n\nframes 15\ntap 320 640\nscreen\nquit\nframes 1\n");
    EXPECT_EQ(result.status, 0);
    // Only the output before the first drawn text is compared, which leaves out what the screen
    // command prints. The filtered lines keep their order, so this also pins the order of launch:
    // controllers, ads, first scene, then the effects of the tap.
    EXPECT_EQ(lines_starting(result.out.substr(0, result.out.find("text ")), { "create", "ads", "scene", "keep-awake", "link", "sound" }),
        "create reward\ncreate oControl\n"
        "ads init \"ca-app-pub-7261935048176302/5093651847\" \"ca-app-pub-7261935048176302/3618902574\"\nads banner\nads load\n"
        "scene rm_start\ncreate start_control\nkeep-awake\n"
        "link https://play.google.com/store/apps/details?id=com.quellmark.korvane.full\nsound snd_click\n");
    EXPECT_NE(lines_starting(result.out, "notify schedule"), "") << "the reminders are scheduled at launch";
    EXPECT_NE(result.out.find("text font=1 x=320 y=130 align=center colour=0,0,0 \"Korvane\"\n"), std::string::npos);
}

TEST(Driver, BadOptionsExitWithStatusTwoAndAUsageLine)
{
    // The cases are an unknown option, a seed that is no number, a start without a time of day,
    // and an option whose value is missing.
    for (std::string options : { "--headless --bogus", "--headless --seed x", "--headless --start 2026-01-01",
             "--headless --start" }) {
        auto const result = run_korvane(options, "");
        EXPECT_EQ(result.status, 2) << options;
        EXPECT_NE(result.err.find("korvane:"), std::string::npos) << options;
    }
}

TEST(Driver, ABadOptionIsNamedWithWhyAndTheUsageLine)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold. In the last
    // row --data-dir takes the next argument as its value even though it looks like an option, so
    // the first thing refused is --screenshot.
    for (auto const& c : std::vector<Case> {
             { { "--headless", "--bogus" }, "unknown option --bogus" },
             { { "--ios", "--window-size", "640x1000" }, "unknown option --window-size" },
             { { "--seed", "-1" }, "--seed takes a whole number" },
             { { "--seed", "18446744073709551616" }, "--seed takes a whole number" },
             { { "--seed" }, "--seed needs a value" },
             { { "--start", "0000-01-01 00:00:00" }, "--start takes \"YYYY-MM-DD HH:MM:SS\" in the years 1 to 9999" },
             { { "--start", "2026-02-30 00:00:00" }, "--start takes \"YYYY-MM-DD HH:MM:SS\" in the years 1 to 9999" },
             { { "--data-dir", "" }, "--data-dir needs a folder" },
             { { "--script" }, "--script needs a value" },
             { { "--data-dir", "--ios", "--screenshot", "x.png" }, "unknown option --screenshot" },
         }) {
        // The driver takes char*, and c is const, so argv points into this copy. It must outlive
        // the call and must not grow once the pointers are taken. The program name is not part of
        // argv here; it goes in separately as "kv".
        auto arguments = c.arguments;
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(run_headless_driver("kv", static_cast<int>(argv.size()), argv.data(), out, err), 2) << c.reason;
        EXPECT_EQ(err.str(),
            "korvane: " + c.reason
                + "\nusage: kv --headless [--data-dir DIR] [--start \"YYYY-MM-DD HH:MM:SS\"] [--ios] [--seed N] [--script FILE]\n");
        EXPECT_EQ(out.str(), "");
    }
}

TEST(Driver, HelpAndVersionPrintAndExitWithStatusZero)
{
    auto const help = run_korvane("--help", "");
    EXPECT_EQ(help.status, 0) << help.err;
    // Help names the program by the path it was started with, and goes to standard output, not to
    // the error stream.
    EXPECT_TRUE(help.out.starts_with(std::string("usage: ") + KORVANE_BINARY)) << help.out;
    EXPECT_NE(help.out.find(" --headless "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    auto const version = run_korvane("--headless --version", "");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "korvane " KORVANE_VERSION "\n");
}

TEST(Driver, BadCommandsPrintAClearErrorAndTheDriverGoesOn)
{
    // One app runs the whole table, so each row also shows that the driver still answers after the
    // errors before it.
    TestApp app;
    // Launch schedules reminders. They are cancelled first, or "deliver" would find one pending
    // and give no error.
    for (int id : app.platform().notifications().pending())
        app.platform().notifications().cancel(id);
    struct Case {
        std::string line;
        std::string error;
    };
    for (auto const& c : std::vector<Case> {
             { "jump", "error: unknown command: \"jump\"\n" },
             { "frames -1", "error: frames takes a whole number from 0 to 100000000: \"frames -1\"\n" },
             { "frames 1 2", "error: frames takes 0 to 1 argument: \"frames 1 2\"\n" },
             { "tap 1", "error: tap takes 2 arguments: \"tap 1\"\n" },
             { "tap x 1", "error: tap takes two numbers, X and Y: \"tap x 1\"\n" },
             { "tap +-5 1", "error: tap takes two numbers, X and Y: \"tap +-5 1\"\n" },
             { "clock +-60", "error: clock takes +S or -S, a number of seconds: \"clock +-60\"\n" },
             { "answer 3", "error: no question is open: \"answer 3\"\n" },
             { "dismiss", "error: no message box is open: \"dismiss\"\n" },
             { "deliver", "error: no notification is pending: \"deliver\"\n" },
             { "clock soon", "error: clock takes +S, -S or set \"YYYY-MM-DD HH:MM:SS\": \"clock soon\"\n" },
             { "clock set \"2026-02-30 10:00:00\"", "error: clock set takes a time as \"YYYY-MM-DD HH:MM:SS\": \"clock set \"2026-02-30 10:00:00\"\"\n" },
             { "fb happy", "error: fb takes authorised, idle, failed, denied or pending: \"fb happy\"\n" },
             { "tap \"320 500", "error: unclosed quote: \"tap \"320 500\"\n" },
         }) {
        EXPECT_EQ(app.run(c.line), c.error);
    }
    // Commands with a wrong argument count, such as "frames 1 2", must be refused before they act,
    // not run with the arguments that fit.
    EXPECT_EQ(app.runtime().frame_number(), 0u) << "no bad command runs a frame";
}

TEST(Driver, ClockMovesOneThirtiethOfASecondPerFrame)
{
    TestApp app({ .start = "2026-05-04 10:00:00" });
    // 30 frames make one second, and 59 more complete the minute: 10:01:00.
    app.run("frames 30\nclock +59");
    EXPECT_EQ(app.platform().clock().now(), (LocalTime { 2026, 5, 4, 10, 1, 0 }));
    app.run("clock set \"2027-01-01 00:00:00\"\nframes 15");
    // Setting the clock also clears the fraction of a second, so 15 frames land on exactly half a
    // second, 500000 microseconds.
    EXPECT_EQ(app.platform().clock().now(), (LocalTime { 2027, 1, 1, 0, 0, 0, 500000 }));
}

// Built to run under UBSan too: none of these may overflow on the way to its answer.
TEST(Driver, EdgeValuesGetAClearErrorOrStopAtTheLimit)
{
    TestApp app({ .start = "9999-12-30 12:00:00" });
    app.run("frames 16\ntap 320 500\n"); // training: the first-run question
    ASSERT_NE(app.platform().open_question(), nullptr);
    // The two ends of the signed 64-bit range, and -(2^53 + 1), the first whole number on the
    // negative side that a double cannot hold exactly.
    for (std::string number : { "-9223372036854775808", "9223372036854775807", "-9007199254740993" })
        EXPECT_EQ(app.run("answer " + number), "error: answer takes a whole number: \"answer " + number + "\"\n");
    EXPECT_NE(app.platform().open_question(), nullptr) << "still waiting for an answer";

    // Repeated to show that refused moves do not add up. 10000000000 seconds are about 317 years,
    // a valid number that leads past year 9999; the larger one is already refused as a number,
    // with a different message.
    for (int move = 0; move < 3; ++move) {
        EXPECT_EQ(app.run("clock +10000000000"), "error: the clock stays within the years 1 to 9999: \"clock +10000000000\"\n");
        EXPECT_EQ(app.run("clock -10000000000000"), "error: clock takes +S or -S, a number of seconds: \"clock -10000000000000\"\n");
    }
    EXPECT_EQ(app.platform().clock().now().year, 9999);
    // Year 0 gets the message about the range of years, whereas a day that does not exist, such as
    // 30 February, gets the one about the format.
    EXPECT_EQ(app.run("clock set \"0000-06-01 00:00:00\""),
        "error: the clock stays within the years 1 to 9999: \"clock set \"0000-06-01 00:00:00\"\"\n");
    // 60 frames would be two seconds, but the clock stops one microsecond before the year 10000.
    app.run("clock set \"9999-12-31 23:59:59\"\nframes 60");
    EXPECT_EQ(app.platform().clock().now(), (LocalTime { 9999, 12, 31, 23, 59, 59, 999999 })) << "frames stop at the last moment";
    app.run("clock +1");
    EXPECT_EQ(app.platform().clock().now().year, 9999);
}

TEST(Driver, AScriptThatIsAFolderIsAnError)
{
    TempFolder data;
    TempFolder scripts;
    std::string const command = std::string(KORVANE_BINARY) + " --headless --data-dir " + data.path() + " --script " + scripts.path()
        + " >" + scripts.file("out") + " 2>" + scripts.file("err");
    // std::system gives back a wait status, so the exit code is read only after WIFEXITED says the
    // process ended normally.
    int const raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2);
    // Only the first line of the error output is compared; whatever follows it is left open.
    EXPECT_EQ(read_file(scripts.file("err")).substr(0, read_file(scripts.file("err")).find('\n')),
        "korvane: --script takes a file, and " + scripts.path() + " is a folder");
    EXPECT_FALSE(std::filesystem::exists(data.file("savedata.ini"))) << "nothing ran";
}

TEST(Driver, StateListsEverySharedValue)
{
    TestApp app({ .start = "1900-01-01 12:00:00" });
    // Without a save file nextworkout is the current time. 2.5 follows from the day count:
    // 1900-01-01 is day 2, and noon adds a half.
    EXPECT_EQ(app.run("state"),
        "progress=0\nset1=0\nset2=0\nset3=0\nlevel=0\ntotal=0\ndaysfollowed=0\nnextworkout=2.5\ncredit=0\nfirsttime=0\n"
        "beginningset=0\ndailytotal=0\ndisplay=0\nset=0\ntitle=\"Korvane\"\ninter=0\nAskedForLogin=0\n");
}

TEST(Driver, QuotedTextsEscapeLineBreaksQuotesAndBackslashes)
{
    EXPECT_EQ(quoted("a\r\nb \"c\" \\"), "\"a\\r\\nb \\\"c\\\" \\\\\"");
    EXPECT_EQ(number_text(320.0), "320");
    EXPECT_EQ(number_text(0.5), "0.5");
    // The driver's number text drops the sign of a negative zero, unlike real_text, which writes
    // "-0" for the save file.
    EXPECT_EQ(number_text(-0.0), "0");
}

}
}
