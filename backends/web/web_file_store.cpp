#include "backends/web/web_file_store.h"

#include "backends/web/page_host.h"

namespace korvane {

WebFileStore::Entry& WebFileStore::entry(std::string_view name)
{
    auto found = m_files.find(name);
    if (found == m_files.end()) {
        Entry loaded { m_host.load(storage_key_of(name)), m_next_version++ };
        found = m_files.emplace(std::string(name), std::move(loaded)).first;
    }
    return found->second;
}

const std::string* WebFileStore::contents(std::string_view name)
{
    auto const& file = entry(name);
    return file.contents ? &*file.contents : nullptr;
}

ErrorOr<std::optional<FileStamp>> WebFileStore::stamp(std::string_view name)
{
    auto const& file = entry(name);
    if (!file.contents)
        return std::optional<FileStamp> {};
    FileStamp stamp;
    stamp.size = static_cast<std::int64_t>(file.contents->size());
    stamp.modified_ns = static_cast<std::int64_t>(file.version);
    return std::optional<FileStamp> { stamp };
}

ErrorOr<std::optional<std::string>> WebFileStore::read(std::string_view name)
{
    auto const& file = entry(name);
    if (file.contents && static_cast<std::int64_t>(file.contents->size()) > max_file_size)
        return Error { std::string(name) + " is larger than a file the app reads" };
    return file.contents;
}

ErrorOr<void> WebFileStore::replace(std::string_view name, std::string_view contents)
{
    std::string const key = storage_key_of(name);
    bool const read_before = m_files.contains(name);
    auto& file = entry(name);
    // One read a write, never one a frame: the edit is found when it would be overwritten. A file
    // not read before was loaded just now, so it is not loaded again.
    if (read_before) {
        if (auto stored = m_host.load(key); stored != file.contents) {
            file.contents = std::move(stored);
            file.version = m_next_version++;
            m_changed_outside = true;
            return Error { std::string(name) + " was changed outside the app; what it holds now wins", ErrorKind::Other, "it was changed outside the app" };
        }
    }
    if (auto stored = m_host.store(key, contents); stored.is_error()) {
        auto const& refusal = stored.error();
        return Error { "the browser's storage refused " + std::string(name) + " (" + std::to_string(contents.size()) + " bytes): " + refusal.reason,
            refusal.kind, refusal.reason };
    }
    if (file.contents)
        file.contents->assign(contents);
    else
        file.contents.emplace(contents);
    file.version = m_next_version++;
    return {};
}

ErrorOr<void> WebFileStore::remove(std::string_view name)
{
    m_host.erase(storage_key_of(name));
    auto& file = entry(name);
    file.contents.reset();
    file.version = m_next_version++;
    return {};
}

ErrorOr<void> WebFileStore::rename(std::string_view from, std::string_view to)
{
    if (entry(to).contents)
        return Error { std::string(to) + " exists already" };
    auto const& source = entry(from);
    if (!source.contents)
        return Error { std::string(from) + " does not exist" };
    std::string const contents = *source.contents;
    if (auto copied = replace(to, contents); copied.is_error())
        return copied;
    return remove(from);
}

}
