#pragma once

#include "platform/result.h"
#include "state/app_state.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// What a stored code with a fraction reads as.
inline constexpr Whole not_a_whole = std::numeric_limits<Whole>::min();

class FileStore;
class System;
class StorageReport;
struct FileStamp;
struct LocalTime;
struct StorageProblem;

// "savedata.ini", the one file that outlives the app.
//
// Screens use it in short accesses: open(), some reads and writes, then close
// (or let the access go out of scope). Closing an access that changed a value
// writes the whole file crash-safe at once. The parsed file is kept between
// accesses and read again only when the file on disk has changed.
//
// The file is outside input: a value that is not a number reads as missing.
// A file that cannot be read whole (an error, a NUL byte, too large, not a
// plain file) is kept and never overwritten; the app runs on what it last read,
// or on defaults. A change that could not be written stays in memory and goes
// to disk with the next access that succeeds, as long as the file still holds
// the content the change was made on (its bytes as last read or written; its
// times, mode or inode alone say nothing). When the content changed, what the
// file holds wins: the changes are set aside to the platform's StorageReport,
// in the whole file as the app held it, and never written over the file.
// Failures go to the debug log, and whether the changes are stored goes to the
// StorageReport, when there is one.
class SaveFile {
public:
    static constexpr std::string_view default_name = "savedata.ini";

    SaveFile(FileStore&, System&, std::string name = std::string(default_name));
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    class Access {
    public:
        ~Access() { close(); }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

        // The stored number, or the fallback when the key is missing or holds no number.
        double read_number(const char* section, const char* key, double fallback) const;
        // As read_number, truncated toward zero; values beyond +-2^53 read as missing.
        Whole read_whole(const char* section, const char* key, Whole fallback) const;
        // A count ("Total", "Day", "Credit") cannot be negative: a negative one reads as missing.
        Whole read_count(const char* section, const char* key, Whole fallback) const;
        // A code ("Progress", "Firsttime") is matched for exact equality, so a
        // number with a fraction reads as `not_a_whole`, which equals no code.
        Whole read_code(const char* section, const char* key, Whole fallback) const;
        // The stored text, valid until the next write or the end of the access.
        std::string_view read_text(const char* section, const char* key, std::string_view fallback) const;

        // Day entries are keyed by their day index.
        template<std::integral Index>
        Whole read_whole(const char* section, Index index, Whole fallback) const { return read_whole_at(section, index, fallback); }
        template<std::integral Index>
        std::string_view read_text(const char* section, Index index, std::string_view fallback) const { return read_text_at(section, index, fallback); }

        // The day indices that hold an entry in the section, in order.
        std::vector<Whole> indices(const char* section) const;

        void write_number(const char* section, const char* key, double value);
        void write_text(const char* section, const char* key, std::string_view text);
        template<std::integral Index>
        void write_number(const char* section, Index index, double value) { write_number_at(section, index, value); }
        template<std::integral Index>
        void write_text(const char* section, Index index, std::string_view text) { write_text_at(section, index, text); }

        void close();

    private:
        friend class SaveFile;
        // The stored number when it lies within +-2^53.
        std::optional<double> read_within_whole(const char* section, const char* key) const;
        Whole read_whole_at(const char* section, Whole index, Whole fallback) const;
        std::string_view read_text_at(const char* section, Whole index, std::string_view fallback) const;
        void write_number_at(const char* section, Whole index, double value);
        void write_text_at(const char* section, Whole index, std::string_view text);
        enum class Closing { Stores, StoresNothing };
        Access(SaveFile& file, Closing closing) : m_file(&file), m_closing(closing) {}
        SaveFile* m_file;
        Closing m_closing;
    };

    Access open();
    // An access that only reads: its close stores nothing, not even changes
    // waiting from an earlier access.
    const Access read();
    // Readies every later read of the file as it stands now (its keys made and indexed), which
    // its first reads would otherwise do: for idle time after the first frame.
    void prepare_reads() const;
    // Deletes the file, outside any access.
    void erase();

    void set_report(StorageReport* report) { m_report = report; }
    // Whether changes wait in memory that have not reached storage.
    bool unstored() const { return !m_pending.empty(); }
    // Tries to store the waiting changes, outside any access.
    void retry();
    // The whole file as the app holds it, waiting changes included; nothing when all is stored.
    std::optional<std::string> unstored_text();
    // Whether the file on storage could not be read whole at the last access.
    bool unreadable() const { return m_unreadable; }
    // Whether the document was read anew from a file whose content the app had
    // not worked on (an outside edit, or a file that could not be read and now
    // can) since the last call: values kept in memory from it are stale.
    bool take_read_anew() { return std::exchange(m_read_anew, false); }
    // The user's choice for a file that cannot be read: it is kept under the
    // name this gives back, NAME.unreadable-YYYYMMDD-HHMMSS, and a new file
    // starts with the changes made since. Outside any access.
    ErrorOr<std::string> start_afresh(const LocalTime& now);

    // How many times the file has been parsed; a measure of the cache's work.
    std::size_t parse_count() const { return m_parse_count; }

private:
    class Document;
    struct PendingWrite {
        std::string section;
        std::string key;
        std::string value;
    };

    void refresh();
    void set_unreadable(const Error& why);
    void set_aside_pending();
    void load(std::optional<std::string> contents);
    void set(const char* section, const char* key, std::string_view value);
    void append_file_text(std::string& contents);
    void commit();
    void log(std::string_view what, std::string_view why);
    void tell_failed(const StorageProblem&);
    void tell_stored();

    // What the platform was last told.
    enum class Told { Stored, Failed, Unreadable };

    FileStore& m_files;
    System& m_system;
    std::string m_name;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<FileStamp> m_stamp; // the version the document holds; none for defaults
    std::unique_ptr<FileStamp> m_rejected; // a version that could not be read whole
    // The bytes the document was read from or last written as, by size and hash;
    // none for defaults, which a missing file also holds.
    struct Content {
        std::size_t size { 0 };
        std::uint64_t hash { 0 };
        bool operator==(const Content&) const = default;
    };
    static Content content_of(std::string_view bytes);
    std::optional<Content> m_content;
    std::vector<PendingWrite> m_pending;
    bool m_loaded { false };
    bool m_unreadable { false };
    bool m_access_open { false };
    bool m_write_failed { false };
    bool m_read_anew { false };
    std::size_t m_parse_count { 0 };
    StorageReport* m_report { nullptr };
    Told m_told { Told::Stored };
    std::unique_ptr<StorageProblem> m_problem; // the failure last told
};

// Numbers are stored as the shortest decimal text that reads back as the same value.
std::string format_number(double);
// The number a stored text holds, or nothing: surrounding blanks are ignored;
// text, NaN and infinities are not numbers.
std::optional<double> parse_number(std::string_view);

}
