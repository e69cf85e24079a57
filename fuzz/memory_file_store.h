/*
 * Keeps the files as strings in a map, so nothing touches the disk. Writes, removals and renames
 * all end in put() or remove(), and both raise one shared version counter that stamp() reports as
 * the modification time.
 */
#pragma once

#include "platform/files.h"

#include <map>
#include <string>

namespace korvane::fuzzing {

// Files held in memory, so that a fuzz run reads and writes thousands of save files a second.
class MemoryFileStore final : public FileStore {
public:
    void put(std::string_view name, std::string contents)
    {
        m_files[std::string(name)] = std::move(contents);
        ++m_version;
    }
    // The pointer aims into the map: it lasts until that file is removed, and a later put() under
    // the same name changes the text behind it.
    const std::string* get(std::string_view name) const
    {
        auto found = m_files.find(std::string(name));
        return found == m_files.end() ? nullptr : &found->second;
    }

    ErrorOr<FolderClaim> claim() override { return FolderClaim::Held; }
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view name) override
    {
        auto const* contents = get(name);
        if (!contents)
            return std::optional<FileStamp> {};
        FileStamp result;
        result.size = static_cast<std::int64_t>(contents->size());
        // The counter belongs to the whole store, so writing one file also changes the stamps of
        // the others.
        result.modified_ns = m_version;
        return std::optional<FileStamp>(result);
    }
    ErrorOr<std::optional<std::string>> read(std::string_view name) override
    {
        auto const* contents = get(name);
        if (contents && static_cast<std::int64_t>(contents->size()) > max_file_size)
            return Error { std::string(name) + " is too large" };
        return contents ? std::optional<std::string>(*contents) : std::optional<std::string> {};
    }
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override
    {
        put(name, std::string(contents));
        return {};
    }
    ErrorOr<void> remove(std::string_view name) override
    {
        m_files.erase(std::string(name));
        ++m_version;
        return {};
    }
    ErrorOr<void> rename(std::string_view from, std::string_view to) override
    {
        auto const* contents = get(from);
        if (!contents)
            return Error { std::string(from) + " does not exist" };
        if (get(to))
            return Error { std::string(to) + " exists already" };
        // put() gets its own copy before the old entry goes, and adding a map entry leaves the
        // pointer valid. The two steps raise the version by two.
        put(to, *contents);
        return remove(from);
    }

private:
    std::map<std::string, std::string> m_files;
    std::int64_t m_version { 0 };
};

}
