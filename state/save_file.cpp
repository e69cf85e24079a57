#include "state/save_file.h"

#include "app/runtime/number_text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "state/ini_text.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cassert>
#include <charconv>
#include <cmath>

namespace korvane {

struct SaveFile::Document {
    Document()
    {
        ini.SetUnicode(true);
        ini.SetQuotes(true);
        ini.SetSpaces(false);
    }
    CSimpleIniA ini;
};

namespace {

// The largest whole number that a double, and so the file's text, holds exactly.
constexpr double max_whole = 9007199254740992.0;

struct IndexKey {
    explicit IndexKey(Whole index)
    {
        auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, index);
        *result.ptr = '\0';
    }
    char buffer[24];
};

}

std::string format_number(double value) { return real_text(value); }

std::optional<double> parse_number(std::string_view text) { return read_real(text, Blanks::Ignored); }

SaveFile::SaveFile(FileStore& files, System& system, std::string name)
    : m_files(files)
    , m_system(system)
    , m_name(std::move(name))
    , m_document(std::make_unique<Document>())
{
}

SaveFile::~SaveFile() = default;

SaveFile::Access SaveFile::open()
{
    assert(!m_access_open && "save file accesses never overlap");
    m_access_open = true;
    refresh();
    return Access(*this);
}

void SaveFile::refresh()
{
    auto stamp = m_files.stamp(m_name);
    if (stamp.is_error()) {
        if (!m_unreadable)
            log("cannot be read, running on defaults and keeping the file", stamp.error().message);
        m_unreadable = true;
        return;
    }
    auto const& current = stamp.value();
    bool const unchanged = m_loaded && !m_unreadable
        && ((!current && !m_stamp) || (current && m_stamp && *current == *m_stamp));
    if (unchanged)
        return;

    if (!current) {
        m_stamp.reset();
        load(std::nullopt);
        return;
    }
    auto contents = m_files.read(m_name);
    if (contents.is_error()) {
        if (!m_unreadable)
            log("cannot be read, running on defaults and keeping the file", contents.error().message);
        m_unreadable = true;
        return;
    }
    m_stamp = std::make_unique<FileStamp>(*current);
    load(std::move(contents.value()));
}

void SaveFile::load(std::optional<std::string> contents)
{
    m_document->ini.Reset();
    m_document->ini.SetUnicode(true);
    if (contents) {
        ++m_parse_count;
        // The reader skips a byte order mark only at the very start; one after
        // blank lines would hide the section that follows it.
        auto const text_start = contents->find_first_not_of(" \t\r\n");
        if (text_start != std::string::npos && text_start > 0 && contents->compare(text_start, 3, "\xEF\xBB\xBF") == 0)
            contents->erase(text_start, 3);
        if (m_document->ini.LoadData(contents->data(), contents->size()) < 0) {
            log("could not be parsed", "out of memory");
            m_document->ini.Reset();
        }
    }
    m_loaded = true;
    m_unreadable = false;
    // Changes that have not reached the disk yet win over what the disk holds.
    for (auto const& write : m_pending)
        m_document->ini.SetValue(write.section.c_str(), write.key.c_str(), write.value.c_str());
}

void SaveFile::set(const char* section, const char* key, std::string_view value)
{
    assert(m_access_open);
    std::string text(value);
    if (auto const* current = m_document->ini.GetValue(section, key, nullptr); current && text == current)
        return;
    m_document->ini.SetValue(section, key, text.c_str());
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
    if (m_pending.empty())
        return;
    // A failure is logged once; every later access tries again until one succeeds.
    if (m_unreadable) {
        if (!m_write_failed)
            log("was not written, since it could not be read; the change is kept in memory", "");
        m_write_failed = true;
        return;
    }
    std::string contents;
    append_ini_text(m_document->ini, contents);
    if (auto written = m_files.replace(m_name, contents); written.is_error()) {
        if (!m_write_failed)
            log("could not be written, the change is kept in memory", written.error().message);
        m_write_failed = true;
        return;
    }
    if (m_write_failed)
        log("was written again after an earlier failure", "");
    m_write_failed = false;
    m_pending.clear();
    auto stamp = m_files.stamp(m_name);
    if (stamp.is_error() || !stamp.value())
        m_loaded = false; // read it again at the next access
    else
        m_stamp = std::make_unique<FileStamp>(*stamp.value());
}

void SaveFile::erase()
{
    assert(!m_access_open);
    if (auto removed = m_files.remove(m_name); removed.is_error())
        log("could not be deleted", removed.error().message);
    m_pending.clear();
    m_write_failed = false;
    m_document->ini.Reset();
    m_stamp.reset();
    m_loaded = false;
    m_unreadable = false;
}

void SaveFile::log(std::string_view what, std::string_view why)
{
    std::string line = m_name + " " + std::string(what);
    if (!why.empty())
        line += ": " + std::string(why);
    m_system.log(line);
}

double SaveFile::Access::read_number(const char* section, const char* key, double fallback) const
{
    auto const* text = m_file->m_document->ini.GetValue(section, key, nullptr);
    if (!text)
        return fallback;
    return parse_number(text).value_or(fallback);
}

std::optional<double> SaveFile::Access::read_within_whole(const char* section, const char* key) const
{
    auto const* text = m_file->m_document->ini.GetValue(section, key, nullptr);
    auto value = text ? parse_number(text) : std::nullopt;
    if (!value || std::fabs(*value) > max_whole)
        return std::nullopt;
    return value;
}

Whole SaveFile::Access::read_whole(const char* section, const char* key, Whole fallback) const
{
    auto value = read_within_whole(section, key);
    return value ? static_cast<Whole>(std::trunc(*value)) : fallback;
}

Whole SaveFile::Access::read_count(const char* section, const char* key, Whole fallback) const
{
    Whole const value = read_whole(section, key, fallback);
    return value < 0 ? fallback : value;
}

Whole SaveFile::Access::read_code(const char* section, const char* key, Whole fallback) const
{
    auto value = read_within_whole(section, key);
    if (!value)
        return fallback;
    return *value == std::trunc(*value) ? static_cast<Whole>(*value) : not_a_whole;
}

std::string_view SaveFile::Access::read_text(const char* section, const char* key, std::string_view fallback) const
{
    auto const* text = m_file->m_document->ini.GetValue(section, key, nullptr);
    return text ? std::string_view(text) : fallback;
}

Whole SaveFile::Access::read_whole_at(const char* section, Whole index, Whole fallback) const
{
    return read_whole(section, IndexKey(index).buffer, fallback);
}

std::string_view SaveFile::Access::read_text_at(const char* section, Whole index, std::string_view fallback) const
{
    return read_text(section, IndexKey(index).buffer, fallback);
}

void SaveFile::Access::write_number(const char* section, const char* key, double value)
{
    m_file->set(section, key, format_number(value));
}

void SaveFile::Access::write_text(const char* section, const char* key, std::string_view text)
{
    m_file->set(section, key, text);
}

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
    if (!m_file)
        return;
    m_file->commit();
    m_file->m_access_open = false;
    m_file = nullptr;
}

}
