#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// The save file's INI text, read as the app has always read it: sections and
// keys in the order the text first lists them, names found without regard to
// ASCII case, the first spelling of a name kept, the last value of a key read
// twice winning, blanks around names and values dropped, one pair of quotes
// taken off a value, ';' and '#' comment lines kept with the section or key
// that follows them (the first lines, when the text starts with them, with
// the file), other lines ignored.
//
// All of it lives in a few flat arrays over one copy of the text: spans into
// the text, and a table of hashes for the lookups. A value set takes the
// place of the one before it; it grows the store only when it is longer.
//
// The keys of a section that the text lists in ascending order, as the app
// writes its days, cannot repeat, so they go into the table only when a key
// of that section is first looked up: a start that reads none of its days
// and writes the file back never hashes them.
//
// A section's lines that hold no comment and no '[' other than the next
// section's own, at the start of a line, are not even read until the section
// is first used: they can neither start a section nor carry a comment over to
// one, so read then they give what they would have given read in turn.
class IniDocument {
public:
    // A piece of the text, or of the store of names and values set since.
    struct Span {
        std::uint32_t at { 0 };
        std::uint32_t size { 0 };
    };
    static constexpr std::uint32_t none = UINT32_MAX;
    // Spans with this bit set lie in the store of names and values set, the others in the text.
    static constexpr std::uint32_t stored_bit = 1u << 31;

    struct Section {
        Span name;
        std::uint32_t first_key { none };
        std::uint32_t last_key { none };
        std::uint32_t comment { none };
    };
    // Sixteen bytes a key, which is most of the memory a document holds: its
    // name and value are where they start, each ended by a NUL byte.
    struct Key {
        std::uint32_t name { 0 };
        std::uint32_t value { 0 };
        std::uint32_t section { 0 };
        std::uint32_t next { none }; // the next key of its section
    };

    // Keys read one after another from lines that read "name=value" and
    // nothing else, unchanged since: the text from the first name to the
    // last value's end, cut as it was read, with a NUL after each name and
    // each value. Sorted by first key. The keys of a run are first_key to
    // last_key, one after another; or, while its lines wait to be made keys
    // (a first lookup or visit of the section makes them), first_key and the
    // `waiting` lines after it in the text.
    struct Run {
        std::uint32_t first_key { 0 };
        std::uint32_t last_key { 0 };
        Span text;
        std::uint32_t waiting { 0 };
        std::uint32_t last_name { 0 }; // the last line's name
    };

    // Reads the text up to its first NUL byte; what was held before is dropped.
    void load(std::string text);
    void clear();

    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Adds the key (and its section) at the end when it is new. A value is
    // held up to its first NUL byte.
    void set(std::string_view section, std::string_view key, std::string_view value);

    std::string_view text(Span span) const;
    std::string_view name(const Key& key) const { return text_at(key.name); }
    std::string_view value(const Key& key) const { return text_at(key.value); }
    // A value read from the text is one line; only one set since may hold line ends.
    static bool set_since_read(const Key& key) { return key.value & stored_bit; }
    std::optional<std::string_view> file_comment() const { return comment(m_file_comment); }
    // A section's or key's comment, when it has one.
    std::optional<std::string_view> comment(std::uint32_t index) const
    {
        return index == none ? std::nullopt : std::optional(text(m_comments[index]));
    }
    std::optional<std::string_view> key_comment(std::uint32_t key) const;
    // These three read every section's lines first.
    const std::vector<Section>& sections() const
    {
        read_all_bodies();
        return m_sections;
    }
    // Without the lines that wait in their runs.
    const std::vector<Key>& keys() const
    {
        read_all_bodies();
        return m_keys;
    }
    const std::vector<Run>& runs() const
    {
        read_all_bodies();
        return m_runs;
    }
    // The run whose first key this is, if any.
    const Run* run_from(std::uint32_t key) const;
    std::uint32_t section_index(std::string_view name) const;
    // Makes and indexes every section's keys now rather than at their first lookup: for a moment
    // the app has to spare, so that the first read of a long section later waits for none of it.
    void index_all() const;

    template<typename Visit>
    void for_each_key(std::string_view section, Visit&& visit) const
    {
        auto const found = section_index(section);
        if (found == none)
            return;
        read_bodies(found);
        make_waiting_keys(found);
        for (auto key = m_sections[found].first_key; key != none; key = m_keys[key].next)
            visit(name(m_keys[key]), value(m_keys[key]));
    }

    // The sizes of the text read and of the names and values set since.
    std::size_t text_size() const { return m_text.size(); }
    std::size_t store_size() const { return m_store.size(); }

private:
    class Reader;
    // Where the key is in the index, or the empty slot it would take.
    std::size_t key_slot(std::uint32_t section, std::string_view name, std::uint32_t hash) const;
    std::uint32_t find_key(std::uint32_t section, std::string_view name, std::uint32_t hash) const;
    std::uint32_t find_section(std::string_view name, std::uint32_t hash) const;
    std::uint32_t add_section(Span name, std::uint32_t hash);
    std::uint32_t add_key(std::uint32_t section, std::uint32_t name, std::uint32_t hash, std::size_t slot);
    // Adds the key at the end of its section, outside the index.
    std::uint32_t link_key(std::uint32_t section, std::uint32_t name);
    const char* at(std::uint32_t position) const;
    char* at(std::uint32_t position);
    std::string_view text_at(std::uint32_t position) const;
    // The bytes a value may take where it is.
    std::size_t room(std::uint32_t value) const;
    Span stored_name(std::string_view name);
    std::uint32_t stored_value(std::string_view value, std::size_t room);
    void put_in_index(std::uint32_t entry, bool is_section, std::uint32_t hash, std::size_t slot);
    void make_room_in_index(std::size_t more = 1) const;
    // Puts the section's keys in the index if they wait to be; called before every lookup of a key.
    void index_keys(std::uint32_t section) const;
    void compact_store();
    // The key's value is about to change: it leaves its run.
    void leave_run(std::uint32_t key);
    // Makes keys of the section's lines that wait in runs.
    void make_waiting_keys(std::uint32_t section) const;
    // Reads the section's lines left unread at load, in the order of the text.
    void read_bodies(std::uint32_t section) const;
    void read_all_bodies() const;

    std::string m_text; // the file's text, cut into names and values where it was read
    // Names and values set since: a name ended by a NUL byte; a value after
    // four bytes that say its room, padded with NULs to one byte past it.
    std::string m_store;
    std::size_t m_unused { 0 }; // bytes of m_store no longer held by a value
    std::vector<Span> m_comments; // comments are rare: kept apart from the keys
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_key_comments; // key, comment; by key
    std::uint32_t m_file_comment { none };
    // Keys are made from the lines that wait on first use, also by lookups.
    mutable std::vector<Section> m_sections;
    mutable std::vector<Key> m_keys;
    mutable std::vector<Run> m_runs;
    mutable std::size_t m_runs_waiting { 0 };
    // Open addressing over sections and keys, four bytes a slot so that the
    // table stays in the cache: 0 for an empty slot, else an entry's index + 1
    // in the low bits, whether it is a section, and the top bits of its hash,
    // which skip most compares.
    // The index is built on first use, also by lookups that change nothing else.
    mutable std::vector<std::uint32_t> m_slots = std::vector<std::uint32_t>(16);
    mutable std::size_t m_entries { 0 };
    enum class KeyIndex : std::uint8_t { Built, Waits };
    mutable std::vector<KeyIndex> m_key_index; // by section
    mutable std::size_t m_keys_waiting { 0 }; // sections whose keys wait for the index
    // A section's lines left unread at load: the text from the end of its
    // line to the next section's '['. In the order of the text.
    struct Body {
        std::uint32_t section { 0 };
        std::uint32_t from { 0 };
        std::uint32_t to { 0 };
    };
    mutable std::vector<Body> m_bodies;
    mutable std::vector<std::uint32_t> m_bodies_unread; // by section
    mutable std::size_t m_unread { 0 }; // bodies not yet read
};

}
