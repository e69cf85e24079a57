#include "state/save_file.h"

#include "runtime/number_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/storage.h"
#include "platform/system.h"
#include "state/ini_text.h"
#include "state/save_text.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace korvane {

// The parsed file.
class SaveFile::Document : public IniDocument { };

namespace {

// The largest whole number that a double, and so the file's text, holds exactly.
constexpr double max_whole = 9007199254740992.0;

// Lives as a temporary in the call that uses it, so its buffer lasts until that call returns.
struct IndexKey {
    explicit IndexKey(Whole index)
    {
        // One byte is held back for the NUL; even a 64-bit number takes at most 20 characters, so
        // the conversion has room.
        auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, index);
        *result.ptr = '\0';
    }
    char buffer[24];
};

// A key of "Date" or "Dailytotal" as the app writes it: decimal digits with no
// sign or leading zero.
std::optional<Whole> day_index(std::string_view key)
{
    // "0" passes and "07" does not, so an index has one spelling and IndexKey leads back to the
    // same key.
    if (key.empty() || (key.size() > 1 && key.front() == '0'))
        return std::nullopt;
    Whole value = 0;
    for (char c : key) {
        // Tests for overflow before multiplying. With a maximum of 127 and value 12, digit 7
        // passes, as (127 - 7) / 10 is 12, and gives 127; digit 8 fails, as 119 / 10 is 11.
        if (c < '0' || c > '9' || value > (std::numeric_limits<Whole>::max() - (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}

// Expects contents to be empty: the byte order mark checks look at the start of the whole string,
// not of the part appended.
void SaveFile::append_file_text(std::string& contents)
{
    append_ini_text(*m_document, contents);
    // Text that happens to begin as a UTF-16 byte order mark would read back as UTF-16.
    if (contents.starts_with("\xFE\xFF") || contents.starts_with("\xFF\xFE"))
        contents.insert(0, "\xEF\xBB\xBF");
}

std::string format_number(double value) { return real_text(value); }

std::optional<double> parse_number(std::string_view text) { return read_real(text, Blanks::Ignored); }

// Touches no file; the first access loads it.
SaveFile::SaveFile(FileStore& files, System& system, std::string name)
    : m_files(files)
    , m_system(system)
    , m_name(std::move(name))
    , m_document(std::make_unique<Document>())
{
}

// Defined here because Document is complete only in this file, and deleting it needs the complete
// type.
SaveFile::~SaveFile() = default;

// Closing this access commits even when it changed nothing, which is how changes left by an
// earlier failure get tried again.
SaveFile::Access SaveFile::open()
{
    assert(!m_access_open && "save file accesses never overlap");
    m_access_open = true;
    refresh();
    return Access(*this, Access::Closing::Stores);
}

// The access is const, which rules out the write methods, and closing it leaves pending changes
// waiting.
const SaveFile::Access SaveFile::read()
{
    assert(!m_access_open && "save file accesses never overlap");
    m_access_open = true;
    refresh();
    return Access(*this, Access::Closing::StoresNothing);
}

void SaveFile::prepare_reads() const { m_document->index_all(); }

namespace {

// No file now and no stamp held also count as the same version.
bool same_version(const std::optional<FileStamp>& current, const std::unique_ptr<FileStamp>& held)
{
    return (!current && !held) || (current && held && *current == *held);
}

}

void SaveFile::refresh()
{
    auto stamp = m_files.stamp(m_name);
    if (stamp.is_error()) {
        set_unreadable(stamp.error());
        return;
    }
    auto const& current = stamp.value();
    if (m_loaded && same_version(current, m_stamp)) {
        m_unreadable = false;
        return;
    }
    // A file already found unreadable is not read again until it changes.
    if (current && m_rejected && *current == *m_rejected)
        return;

    std::optional<std::string> bytes;
    if (current) {
        auto contents = m_files.read(m_name);
        if (contents.is_error()) {
            set_unreadable(contents.error());
            return;
        }
        bytes = std::move(contents.value());
    }
    auto const content = bytes ? std::optional(content_of(*bytes)) : std::nullopt;
    // Other times, mode or inode over the same bytes (a chmod, a touch, a copy
    // put back) leave the document and the changes waiting on it as they are.
    if (m_loaded && content == m_content) {
        m_stamp = current ? std::make_unique<FileStamp>(*current) : nullptr;
        m_rejected.reset();
        m_unreadable = false;
        return;
    }
    std::optional<std::string> text;
    if (bytes) {
        auto whole = whole_text(std::move(*bytes));
        if (whole.is_error()) {
            m_rejected = std::make_unique<FileStamp>(*current);
            set_unreadable(whole.error());
            return;
        }
        text = std::move(whole.value());
    }
    m_rejected.reset();
    // Values the app worked out from another content, or from defaults while the file could not be read, are stale now.
    bool const worked_on_other = m_loaded || m_unreadable;
    if (content != m_content)
        set_aside_pending();
    m_read_anew = m_read_anew || (worked_on_other && content != m_content);
    m_stamp = current ? std::make_unique<FileStamp>(*current) : nullptr;
    m_content = content;
    load(std::move(text));
    if (m_pending.empty())
        tell_stored();
}

// Leaves the document and m_pending alone, so the app runs on with what it has. Log and report are
// held back separately: a good refresh() clears m_unreadable, but m_told changes only when another
// outcome is told.
void SaveFile::set_unreadable(const Error& why)
{
    if (!m_unreadable)
        log("cannot be read; it is kept as it is and not written until it can be", why.message);
    m_unreadable = true;
    if (m_told == Told::Unreadable)
        return;
    m_told = Told::Unreadable;
    m_problem.reset();
    if (m_report)
        m_report->storage_unreadable(m_name, why.reason.empty() ? why.message : why.reason);
}

void SaveFile::tell_failed(const StorageProblem& problem)
{
    // The same problem is told once; a different one is told even straight after a failure.
    if (m_told == Told::Failed && m_problem && *m_problem == problem)
        return;
    m_told = Told::Failed;
    m_problem = std::make_unique<StorageProblem>(problem);
    if (m_report)
        m_report->storage_failed(problem);
}

void SaveFile::tell_stored()
{
    if (m_told == Told::Stored)
        return;
    m_told = Told::Stored;
    m_problem.reset();
    if (m_report)
        m_report->storage_ok();
}

// Changes go to disk only over the content they were made on. Ones made while
// the file could not be read, on defaults, or on other content, give way to
// what the file holds now, and are handed to the platform to keep.
void SaveFile::set_aside_pending()
{
    if (m_pending.empty())
        return;
    std::string listed;
    size_t count = 0;
    for (auto const& write : m_pending) {
        if (++count > 12) {
            listed += " and " + std::to_string(m_pending.size() - 12) + " more";
            break;
        }
        listed += (listed.empty() ? "" : ", ") + write.section + "/" + write.key + "=" + write.value;
    }
    log("holds other content than the one the waiting changes were made on; what it holds wins, and these changes were set aside", listed);
    std::string contents;
    append_file_text(contents);
    m_pending.clear();
    m_write_failed = false;
    if (m_report)
        m_report->storage_set_aside(m_name, contents);
}

SaveFile::Content SaveFile::content_of(std::string_view bytes)
{
    // A 64-bit hash a word at a time: a content that changed by chance to the
    // same size and hash would have to beat odds of 2^-64. Four words at a
    // time in lanes of their own, as each word's multiply waits on the one before.
    std::uint64_t lanes[4] = { 0x9E3779B97F4A7C15ULL ^ bytes.size(), 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL, 0x27D4EB2F165667C5ULL };
    auto const mix = [](std::uint64_t& hash, std::uint64_t word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    };
    size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
            mix(lanes[lane], word);
        }
    }
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(lanes[0], word);
    }
    std::uint64_t tail = 0;
    if (at < bytes.size())
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    mix(lanes[0], tail);
    std::uint64_t hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        mix(hash, lanes[lane]);
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    return { bytes.size(), hash };
}

// Without contents, as for a missing file, the document holds just the pending changes.
void SaveFile::load(std::optional<std::string> contents)
{
    m_document->clear();
    if (contents) {
        ++m_parse_count;
        // The reader skips a byte order mark only at the very start; one after
        // blank lines would hide the section that follows it.
        auto const text_start = contents->find_first_not_of(" \t\r\n");
        if (text_start != std::string::npos && text_start > 0 && contents->compare(text_start, 3, "\xEF\xBB\xBF") == 0)
            contents->erase(text_start, 3);
        m_document->load(std::move(*contents));
    }
    m_loaded = true;
    m_unreadable = false;
    // Changes that have not reached the disk yet, made on this very version.
    for (auto const& write : m_pending)
        m_document->set(write.section, write.key, write.value);
}

void SaveFile::set(const char* section, const char* key, std::string_view value)
{
    assert(m_access_open);
    // Copied first, since value may be a view from read_text() into the document's own storage,
    // which the set below can change.
    std::string text(value);
    // An unchanged value adds nothing to m_pending, so it causes no write on close.
    if (auto const current = m_document->value(section, key); current && text == *current)
        return;
    m_document->set(section, key, text);
    // A key set again replaces its waiting value, so the list does not grow with repeated writes.
    for (auto& write : m_pending) {
        if (write.section == section && write.key == key) {
            write.value = text;
            return;
        }
    }
    m_pending.push_back({ section, key, std::move(text) });
}

void SaveFile::commit()
{
    if (m_pending.empty()) {
        if (!m_unreadable)
            tell_stored();
        return;
    }
    // A failure is logged once; every later access tries again until one succeeds.
    if (m_unreadable) {
        if (!m_write_failed)
            log("was not written, since it could not be read; the change is kept in memory", "");
        m_write_failed = true;
        return;
    }
    std::string contents;
    append_file_text(contents);
    if (auto written = m_files.replace(m_name, contents); written.is_error()) {
        auto const& error = written.error();
        if (!m_write_failed)
            log("could not be written, the change is kept in memory", error.message);
        m_write_failed = true;
        tell_failed({ error.kind, error.reason.empty() ? error.message : error.reason });
        return;
    }
    if (m_write_failed)
        log("was written again after an earlier failure", "");
    m_write_failed = false;
    m_pending.clear();
    m_content = content_of(contents);
    tell_stored();
    auto stamp = m_files.stamp(m_name);
    if (stamp.is_error() || !stamp.value()) {
        m_loaded = false; // read it again at the next access
        m_stamp.reset();
    } else {
        m_stamp = std::make_unique<FileStamp>(*stamp.value());
    }
}

void SaveFile::erase()
{
    assert(!m_access_open);
    if (auto removed = m_files.remove(m_name); removed.is_error())
        log("could not be deleted", removed.error().message);
    m_pending.clear();
    m_write_failed = false;
    m_document->clear();
    m_stamp.reset();
    m_rejected.reset();
    m_content.reset();
    m_loaded = false;
    m_unreadable = false;
}

// Opening refreshes from disk and closing commits, so the access needs no other work.
void SaveFile::retry()
{
    if (unstored())
        auto file = open();
}

// Gives the whole file as it would be written, not just the changes, from memory and without a
// refresh.
std::optional<std::string> SaveFile::unstored_text()
{
    if (!unstored())
        return std::nullopt;
    std::string contents;
    append_file_text(contents);
    return contents;
}

ErrorOr<std::string> SaveFile::start_afresh(const LocalTime& now)
{
    assert(!m_access_open);
    refresh();
    if (!m_unreadable)
        return Error { m_name + " can be read; there is nothing to start afresh from" };
    char when[32];
    std::snprintf(when, sizeof when, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
    std::string const base = m_name + ".unreadable-" + when;
    // The store never renames over a file; a free name is looked for only so
    // that a second choice in the same second has one.
    std::string kept = base;
    for (int n = 2; n < 100; ++n) {
        auto taken = m_files.stamp(kept);
        if (!taken.is_error() && !taken.value())
            break;
        kept = base + "-" + std::to_string(n);
    }
    if (auto moved = m_files.rename(m_name, kept); moved.is_error()) {
        log("could not be set aside to start afresh", moved.error().message);
        return moved.error();
    }
    log("was kept as " + kept + "; a new one starts with the changes made since", "");
    // What the app ran on, with its changes, becomes the new file.
    m_rejected.reset();
    m_stamp.reset();
    m_content.reset();
    m_loaded = true;
    m_unreadable = false;
    m_write_failed = false;
    commit();
    return kept;
}

void SaveFile::log(std::string_view what, std::string_view why)
{
    std::string line = m_name + " " + std::string(what);
    if (!why.empty())
        line += ": " + std::string(why);
    m_system.log(line);
}

// A missing key and text that is not a number both give the fallback.
double SaveFile::Access::read_number(const char* section, const char* key, double fallback) const
{
    auto const text = m_file->m_document->value(section, key);
    if (!text)
        return fallback;
    return parse_number(*text).value_or(fallback);
}

std::optional<double> SaveFile::Access::read_within_whole(const char* section, const char* key) const
{
    auto const text = m_file->m_document->value(section, key);
    auto value = text ? parse_number(*text) : std::nullopt;
    // Beyond this bound neighbouring whole numbers share a double, so the value is treated as
    // missing; infinities fall out here too.
    if (!value || std::fabs(*value) > max_whole)
        return std::nullopt;
    return value;
}

Whole SaveFile::Access::read_whole(const char* section, const char* key, Whole fallback) const
{
    auto value = read_within_whole(section, key);
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    return value ? static_cast<Whole>(std::trunc(*value)) : fallback;
}

Whole SaveFile::Access::read_count(const char* section, const char* key, Whole fallback) const
{
    Whole const value = read_whole(section, key, fallback);
    // The test follows the cut, so -0.5 counts as 0 while -1 gives the fallback.
    return value < 0 ? fallback : value;
}

Whole SaveFile::Access::read_code(const char* section, const char* key, Whole fallback) const
{
    auto value = read_within_whole(section, key);
    if (!value)
        return fallback;
    // A fraction such as 2.5 gives not_a_whole instead of the fallback, so callers can tell a bad
    // code from a missing one.
    return *value == std::trunc(*value) ? static_cast<Whole>(*value) : not_a_whole;
}

// The view points into the document or the fallback; copy it if it must outlast a later write or
// reload.
std::string_view SaveFile::Access::read_text(const char* section, const char* key, std::string_view fallback) const
{
    return m_file->m_document->value(section, key).value_or(fallback);
}

std::vector<Whole> SaveFile::Access::indices(const char* section) const
{
    std::vector<Whole> result;
    m_file->m_document->for_each_key(section, [&](std::string_view key, std::string_view) {
        if (auto index = day_index(key))
            result.push_back(*index);
    });
    // The file may list its keys in another order; callers get them ascending.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

Whole SaveFile::Access::read_whole_at(const char* section, Whole index, Whole fallback) const
{
    return read_whole(section, IndexKey(index).buffer, fallback);
}

std::string_view SaveFile::Access::read_text_at(const char* section, Whole index, std::string_view fallback) const
{
    return read_text(section, IndexKey(index).buffer, fallback);
}

// set() compares the formatted text, so a stored "1.0" is rewritten if the number now formats as
// "1".
void SaveFile::Access::write_number(const char* section, const char* key, double value)
{
    m_file->set(section, key, format_number(value));
}

void SaveFile::Access::write_text(const char* section, const char* key, std::string_view text)
{
    m_file->set(section, key, text);
}

// A negative index is written with its sign, which day_index() refuses, so indices() does not list
// it.
void SaveFile::Access::write_number_at(const char* section, Whole index, double value)
{
    write_number(section, IndexKey(index).buffer, value);
}

void SaveFile::Access::write_text_at(const char* section, Whole index, std::string_view text)
{
    write_text(section, IndexKey(index).buffer, text);
}

void SaveFile::Access::close()
{
    // Closing twice does nothing the second time.
    if (!m_file)
        return;
    if (m_closing == Closing::Stores)
        m_file->commit();
    // Cleared only after the commit, so the access counts as open while the file is written.
    m_file->m_access_open = false;
    m_file = nullptr;
}

}
