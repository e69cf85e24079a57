/*
 * Drives the app through a headless session with randomly picked commands and keeps a second
 * account of the record to hold against what the app stored. A step notes what the screen shows,
 * runs one command and reads the printed trace; the controllers, scenes and messages named there
 * move the account of sets, days and credit. The check then compares the account with the runtime,
 * the save file and the state in memory. Choices come from one seeded generator, so adding,
 * removing or reordering a draw changes the rest of a seed's run.
 */
#include "soak_user.h"

#include "backends/headless/text_format.h"
#include "state/datetime.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer's runtime, which keeps its own heap.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace korvane::testing {

namespace {

// Controllers that stand beside the scene's one screen.
bool is_screen(std::string_view name)
{
    return name != "reward" && name != "oControl" && name != "Facebook_Init" && name != "Facebook_Init_record";
}

// The three decimal digits are level, stage and difficulty: 732 is level 7, stage 3, difficulty 2,
// while 740 fails on stage 4. That leaves 8 * 3 * 3 = 72 codes.
bool valid_code(Whole code)
{
    Whole const level = code / 100, stage = code / 10 % 10, difficulty = code % 10;
    return code >= 111 && code <= 833 && level >= 1 && level <= 8 && stage >= 1 && stage <= 3 && difficulty >= 1 && difficulty <= 3;
}

// The views point into the caller's text, which must outlive them. An empty line in the middle is
// kept, but a final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t const end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        // The last line may have no newline; then end + 1 lies past the end, and removing more
        // than the view holds is undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// The y of the app's buttons and rows, and x across the width.
std::vector<double> const button_ys { 150, 230, 300, 350, 400, 430, 487, 500, 562, 600, 637, 650, 660, 670, 690, 710, 750, 780, 800, 850, 860 };
std::vector<double> const button_xs { 40, 90, 140, 157, 224, 291, 320, 358, 424, 490, 500, 556, 600 };
std::vector<const char*> const login_statuses { "authorised", "idle", "failed", "denied", "pending" };

}

std::size_t live_heap_bytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The file and the user's own account are built in the same loop, so the first check already finds
// them equal: 40 days of 60 to 99 repetitions, dated 1/1/2026 to 12/2/2026, with a total of 3180.
SoakUser::SoakUser(std::uint64_t seed, Transcript keep)
    : m_random(seed)
    , m_keep(keep)
{
    // A user who has trained for 40 days and stands at level 7, stage 3, so
    // that a long run also reaches the level and program completions.
    std::string file = "; kept by hand\n[save1]\nProgress=732\nFirsttime=0\nCredit=3000\nNextworkout=46087.5\n";
    std::string dates = "[Date]\n";
    std::string reps = "[Dailytotal]\n";
    for (int day = 0; day < 40; ++day) {
        m_days.push_back({ std::to_string(day % 28 + 1) + "/" + std::to_string(1 + day / 28) + "/2026", 60 + day });
        dates += std::to_string(day) + "=" + m_days.back().date + "\n";
        reps += std::to_string(day) + "=" + std::to_string(m_days.back().reps) + "\n";
        m_confirmed_total += m_days.back().reps;
    }
    file += "Total=" + std::to_string(m_confirmed_total) + "\nDay=40\n" + dates + reps;
    m_credit_earned = 3000;
    write_file(m_folder.file("savedata.ini"), file);
    // The session starts on this folder, so the file has to be written first.
    relaunch();
}

// Members are destroyed in reverse order of declaration, so the session goes before the stream it
// prints to and the folder it works in.
SoakUser::~SoakUser() = default;

// Replaces the session but keeps the folder, so the new one starts on the file the old one left.
// The clock is read before the old session goes and carries on from there; only the first launch
// uses the fixed time.
void SoakUser::relaunch()
{
    HeadlessPlatform::Options options;
    options.data_dir = m_folder.path();
    options.start = m_session ? platform().clock().now() : *parse_time("2026-03-07 09:30:00");
    options.seed = m_random();
    if (m_session) {
        ++m_coverage.relaunches;
        keep("> relaunch\n");
    }
    // The old session ends before the new one opens the same folder. What it prints on the way out
    // goes to the transcript only, and its controllers are forgotten as a whole, without waiting
    // for their "end" lines.
    m_session.reset();
    keep(m_out.str());
    m_out.str("");
    m_live.clear();
    // A day left half-way starts again at exercise 1.
    m_sets_of_the_day.clear();
    m_session = std::make_unique<HeadlessSession>(m_out, options);
    // Being told that this is a launch, read_trace does not take a "reward" created here for a
    // restart inside the app.
    read_trace(true);
}

// Frames are added as the difference around the command, so the count goes on over relaunches,
// whatever number a new session starts from.
void SoakUser::run(const std::string& command)
{
    m_recent.push_back(command);
    if (m_recent.size() > 40)
        m_recent.pop_front();
    keep("> " + command + "\n");
    auto const before = app().runtime().frame_number();
    m_session->execute(command);
    m_frames += app().runtime().frame_number() - before;
}

void SoakUser::tap(double x, double y)
{
    // A careful user: the erase button is mostly left alone.
    if (alive("reset_control") && y > 700 && y < 800 && chance(0.8))
        y = 850;
    // Stored after the move to 850, since read_trace decides from this y whether the erase button
    // was hit.
    m_tap = Point { x, y };
    run("tap " + number_text(x) + " " + number_text(y));
}

bool SoakUser::alive(std::string_view name) const { return m_live.contains(std::string(name)); }

// The count is recognised by its place alone: a text in font 0 at (320, 400) that parses as a
// number. If the app draws it elsewhere, this gives nullopt and read_trace reports the next
// confirmed set as a fault.
std::optional<Whole> SoakUser::shown_set_count() const
{
    if (!alive("training_control_2"))
        return std::nullopt;
    auto const& list = m_session->app().runtime().draw_list();
    for (auto const& command : list.commands()) {
        if (command.kind == DrawCommand::Kind::Text && command.font == 0 && command.x == 320 && command.y == 400) {
            auto number = parse_number(list.text(command));
            if (number)
                return static_cast<Whole>(*number);
        }
    }
    return std::nullopt;
}

void SoakUser::step()
{
    // Taken before the command runs, because the command may end the screen that shows them, while
    // read_trace needs the count that was confirmed and whether the reset screen was up.
    m_shown_before = shown_set_count();
    m_reset_screen_before = alive("reset_control");
    m_tap.reset();
    auto& device = platform();

    // A box or question is not always dealt with: when the chance fails, the step falls through to
    // the later branches, so the app also gets taps and frames while one is open.
    if (device.modal_open() && chance(0.9)) {
        run("dismiss");
        ++m_coverage.messages_closed;
    } else if (!device.dialogs().open_messages().empty() && chance(0.4)) {
        run("dismiss");
        ++m_coverage.messages_closed;
    } else if (device.open_question() && chance(0.7)) {
        if (chance(0.85)) {
            // Answers outside the usual 0 to 79: a negative, the smallest counts, a large one, and
            // 2 to the power 53, beyond which a double no longer holds each whole number.
            static std::vector<long long> const odd { -3, 0, 1, 100000, 9007199254740992LL };
            long long const n = chance(0.9) ? static_cast<long long>(uniform(0, 80)) : one_of(odd);
            run("answer " + std::to_string(n));
        } else {
            run("cancel");
        }
        ++m_coverage.questions_answered;
    } else {
        // One draw from 0 to 100 shares out the actions by the limits below: up to 30 for things
        // on screen, 12 for the button grid, 8 for anywhere, 42 for letting frames pass, and the
        // rest for rarer events. With nothing drawn, the first 30 fall to the button grid.
        double const pick = uniform(0, 100);
        auto const& list = app().runtime().draw_list();
        // What a user taps most: a button or a text they see (a text hangs from its y).
        std::vector<Point> shown;
        for (auto const& command : list.commands())
            shown.push_back({ command.x, command.kind == DrawCommand::Kind::Image ? command.y : command.y + 12 });
        if (pick < 30 && alive("training_control_4") && chance(0.6)) {
            // A user who finds the workouts easy moves on through the levels.
            double const x = uniform(0, 640);
            tap(x, uniform(801, 899));
        } else if (pick < 30 && !shown.empty()) {
            Point const at = one_of(shown);
            // x is drawn in a statement of its own, here and in the branches around it. C++ leaves
            // the order of evaluating arguments open, so two draws in one call could swap between
            // compilers and change the run.
            double const x = at.x + uniform(-40, 40);
            tap(x, at.y + uniform(-25, 25));
        } else if (pick < 42) {
            double const x = one_of(button_xs) + uniform(-10, 10);
            tap(x, one_of(button_ys) + uniform(-12, 12));
        } else if (pick < 50) {
            double const x = uniform(0, 640);
            tap(x, uniform(0, 1136));
        } else if (pick < 92) {
            double const kind = uniform(0, 1);
            long long const n = kind < 0.7 ? static_cast<long long>(uniform(1, 20))
                : kind < 0.98                 ? static_cast<long long>(uniform(15, 60))
                                              : static_cast<long long>(uniform(100, 1000));
            run("frames " + std::to_string(n));
        } else if (pick < 95) {
            // Minutes to weeks ahead, now and then a clock set back.
            double const seconds = 60 * std::pow(10.0, uniform(0, std::log10(20160.0)));
            // The exponent is uniform, so short and long jumps are about equally common: a draw of
            // 0 gives one minute, the middle about 142 minutes, and the top 20160 minutes, which
            // is 14 days.
            std::string const sign = chance(0.1) ? "-" : "+";
            // One jump in ten is cut to a hundredth, which brings in steps of seconds; the cast
            // drops the fraction, so 60 becomes 0.6 and then 0.
            run("clock " + sign + std::to_string(static_cast<long long>(chance(0.1) ? seconds / 100 : seconds)));
            ++m_coverage.clock_moves;
        } else if (pick < 97) {
            if (!device.notifications().pending_notifications().empty())
                run("deliver");
            else
                run("frames 1");
        } else if (pick < 98.5) {
            run(std::string("fb ") + one_of(login_statuses));
        } else if (pick < 99.2) {
            run("ad ready");
        } else if (pick < 99.5) {
            // No command passes through run here, so the action is noted by hand. relaunch reads
            // its own trace, hence the early return.
            m_recent.push_back("(the app is closed and started again)");
            relaunch();
            return;
        } else {
            run("frames 1");
        }
    }
    // Read before the screen and state are printed: it empties the stream, so their text is never
    // taken for trace lines, and the clearing below keeps it out of the next step.
    read_trace(false);
    if (m_keep == Transcript::Kept) {
        m_out << "> screen\n";
        m_session->print_screen();
        m_out << "> state\n";
        m_session->print_state();
        keep(m_out.str());
        m_out.str("");
    }
}

void SoakUser::forget_the_stored_record()
{
    m_confirmed_total = 0;
    m_days.clear();
    m_sets_of_the_day.clear();
    m_credit_earned = 0;
}

// Turns trace lines into changes of the account, in the order they were printed. Only the first
// fault is kept, since later ones may just follow from it.
void SoakUser::read_trace(bool at_launch)
{
    auto fault = [this](std::string what) {
        if (m_fault.empty())
            m_fault = std::move(what);
    };
    // A copy that lives through the loop, because the lines are views into it.
    std::string const text = m_out.str();
    keep(text);
    for (auto line : lines_of(text)) {
        if (line.starts_with("create ")) {
            std::string const name(line.substr(7));
            m_live.insert(name);
            ++m_coverage.controllers[name];
            if (name == "reward" && !at_launch) {
                // A restart: the reset confirmation's erase deletes the file first.
                bool const erased = m_reset_screen_before && m_tap && m_tap->y > 700 && m_tap->y < 800;
                // The new "reward" alone does not tell an erase from another restart. It counts as
                // one only if the reset screen was up before the step and the tap fell between 700
                // and 800.
                if (erased) {
                    forget_the_stored_record();
                    ++m_coverage.erases;
                }
                m_sets_of_the_day.clear();
            } else if (name == "training_control") {
                m_sets_of_the_day.clear();
            } else if (name == "training_control_3" || name == "training_control_4") {
                // Both controllers mean that a set was just confirmed; training_control_4 also
                // closes the day.
                if (!m_shown_before) {
                    fault("a set was confirmed (" + name + " created) while no set screen showed its count");
                    continue;
                }
                m_confirmed_total += *m_shown_before;
                m_sets_of_the_day.push_back(*m_shown_before);
                ++m_coverage.sets_confirmed;
                if (name == "training_control_4") {
                    if (m_sets_of_the_day.size() < 3) {
                        fault("a day was recorded after " + std::to_string(m_sets_of_the_day.size()) + " sets");
                        continue;
                    }
                    Whole reps = 0;
                    // Only the last three sets make up the day's figure: after 12, 10 and 8 the
                    // day holds 30. The running total has already taken each set on its own.
                    for (size_t i = m_sets_of_the_day.size() - 3; i < m_sets_of_the_day.size(); ++i)
                        reps += m_sets_of_the_day[i];
                    m_days.push_back({ date_text(to_datetime(platform().clock().now())), reps });
                    m_sets_of_the_day.clear();
                    ++m_coverage.days_recorded;
                }
            } else if (name == "training_control_5" || name == "training_control_6" || name == "training_control_7") {
                m_credit_earned += 1000;
                ++m_coverage.completions;
            } else if (name == "prize2") {
                m_credit_earned -= 1000;
                ++m_coverage.draws;
            }
        } else if (line.starts_with("end ")) {
            // Erasing by iterator removes one entry; erasing by name would remove each controller
            // of that name from the multiset.
            auto found = m_live.find(std::string(line.substr(4)));
            if (found == m_live.end())
                fault("ended a controller that was not alive: " + std::string(line));
            else
                m_live.erase(found);
        } else if (line.starts_with("scene ")) {
            m_coverage.scenes.insert(std::string(line.substr(6)));
        } else if (line.starts_with("message ") && line.find("Revisit Bonus") != std::string_view::npos) {
            m_credit_earned += 1000;
            ++m_coverage.bonuses;
        } else if (line.starts_with("log savedata.ini") || line.starts_with("error: ")) {
            fault("unexpected: " + std::string(line));
        }
    }
    m_out.str("");
}

// The stamp spares a parse after steps that left the file alone. A missing file keeps the default
// size of -1, which differs from an empty file's 0, and gives an empty map. The inode catches a
// file replaced by another of equal size and time.
const ModelFile::Values& SoakUser::stored()
{
    struct stat info {};
    Stamp now;
    if (::stat((m_folder.path() + "/savedata.ini").c_str(), &info) == 0) {
        now.inode = info.st_ino;
        now.size = info.st_size;
        now.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    if (!(now == m_stamp)) {
        m_stamp = now;
        m_stored.clear();
        if (now.size >= 0) {
            auto parsed = parse_save_text(read_file(m_folder.file("savedata.ini")));
            if (!parsed)
                m_fault = "savedata.ini does not parse";
            else
                m_stored = std::move(*parsed);
        }
    }
    return m_stored;
}

// Returns the first rule that fails. Faults from the trace come first, because the account can't
// be relied on after one.
std::string SoakUser::check()
{
    if (!m_fault.empty())
        return m_fault;

    // Multisets, so two controllers of one name against one also counts as a difference.
    std::multiset<std::string> actual;
    size_t screens = 0;
    for (auto name : app().runtime().controller_names()) {
        actual.emplace(name);
        screens += is_screen(name);
    }
    if (actual != m_live)
        return "the trace and the runtime disagree on which controllers are alive";
    if (screens != 1)
        return std::to_string(screens) + " screens are alive at once";
    if (actual.size() > 64)
        return "controllers pile up: " + std::to_string(actual.size());

    auto const& file = stored();
    if (!m_fault.empty())
        return m_fault;
    // A missing key reads as the fallback, which lets an erased file match an account of zeros. A
    // value that does not parse gives nullopt, which equals no number and so fails the comparison.
    auto number = [&](const char* section, const std::string& key, double fallback) -> std::optional<double> {
        auto found = file.find({ section, key });
        if (found == file.end())
            return fallback;
        return parse_number(found->second);
    };

    if (number("save1", "Total", 0) != static_cast<double>(m_confirmed_total))
        return "\"Total\" holds " + file.at({ "save1", "Total" }) + ", the sets confirmed add up to " + std::to_string(m_confirmed_total);
    if (number("save1", "Day", 0) != static_cast<double>(m_days.size()))
        return "\"Day\" does not equal the " + std::to_string(m_days.size()) + " days recorded";
    for (auto const& [where, value] : file) {
        auto const& [section, key] = where;
        if (section != "Date" && section != "Dailytotal")
            continue;
        auto index = parse_number(key);
        // Comparing with the index written out again refuses keys such as "07" or "1.0", which
        // parse to a valid day but are not the key the app looks up.
        if (!index || *index < 0 || *index >= static_cast<double>(m_days.size()) || key != std::to_string(static_cast<Whole>(*index)))
            return "a day entry outside 0 to Day - 1: " + section + " " + key;
    }
    // The loop above refuses entries beyond the account and this one requires each day in it, so
    // together they leave exactly days 0 to Day - 1.
    for (size_t i = 0; i < m_days.size(); ++i) {
        auto date = file.find({ "Date", std::to_string(i) });
        if (date == file.end() || date->second != m_days[i].date)
            return "day " + std::to_string(i) + " should have the date " + m_days[i].date;
        // The fallback of -1 keeps a missing entry from passing as a day of 0 repetitions.
        if (number("Dailytotal", std::to_string(i), -1) != static_cast<double>(m_days[i].reps))
            return "day " + std::to_string(i) + " should have " + std::to_string(m_days[i].reps) + " reps";
    }

    // Credit is compared three ways: stored against memory, then memory against what the trace
    // says was earned and spent.
    Whole const credit = app().state().credit;
    if (number("save1", "Credit", 0) != static_cast<double>(credit))
        return "the stored \"Credit\" differs from the credit in memory, " + std::to_string(credit);
    if (credit != m_credit_earned)
        return "the credit is " + std::to_string(credit) + ", earned less spent is " + std::to_string(m_credit_earned);
    if (credit < 0)
        return "the credit dropped below 0";

    if (file.contains({ "save1", "Progress" })) {
        auto code = number("save1", "Progress", 0);
        // The cast drops a fraction, so 732.5 would pass as 732 without the last test.
        if (!code || !valid_code(static_cast<Whole>(*code)) || *code != std::trunc(*code))
            return "\"Progress\" holds " + file.at({ "save1", "Progress" }) + ", not one of the 72 codes";
    }
    if (app().state().progress != 0 && !valid_code(app().state().progress))
        return "progress in memory is " + std::to_string(app().state().progress);

    if (platform().notifications().pending_notifications().size() > 4)
        return "more than four reminders are pending";
    return {};
}

void SoakUser::keep(std::string_view text)
{
    // Dropped text costs no memory, so a long run without a transcript does not grow the heap
    // through it.
    if (m_keep == Transcript::Kept)
        m_transcript += text;
}

std::string SoakUser::save_file() const { return read_file(m_folder.file("savedata.ini")); }

std::string SoakUser::recent_actions() const
{
    std::string text;
    for (auto const& action : m_recent)
        text += "  " + action + "\n";
    return text;
}

}
