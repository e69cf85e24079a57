// The memory a long-running app holds for its save file stays flat however
// many changes it writes: a value written replaces the one before it.
#include "fuzz/memory_file_store.h"
#include "state/save_file.h"
#include "state/save_keys.h"
#include "support/recording_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Every allocation of this test binary is counted, so that growth shows
// wherever the bytes are held.
std::atomic<long long> live_bytes { 0 };

void* counted(std::size_t size) noexcept
{
    void* block = std::malloc(size ? size : 1);
    if (block)
        live_bytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void* counted_or_thrown(std::size_t size)
{
    if (void* block = counted(size))
        return block;
    throw std::bad_alloc();
}

void uncounted(void* block)
{
    if (!block)
        return;
    live_bytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

}

void* operator new(std::size_t size) { return counted_or_thrown(size); }
void* operator new[](std::size_t size) { return counted_or_thrown(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { uncounted(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { uncounted(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { uncounted(block); }

namespace korvane::testing {
namespace {

TEST(SaveFileMemory, ManyChangingAccessesHoldNoMoreMemoryThanTheFirstFew)
{
    fuzzing::MemoryFileStore files;
    files.put("savedata.ini", "[save1]\nProgress=233\nCredit=12000\nPush=46000.5\n[Date]\n0=1/1/2026\n");
    RecordingSystem system;
    SaveFile save(files, system);
    // A reward delivery: the balance read, raised and written back.
    auto const deliver = [&] {
        auto file = save.open();
        file.write_number(saved::save1, saved::credit, static_cast<double>(file.read_count(saved::save1, saved::credit, 0) + 1000));
    };
    for (int i = 0; i < 100; ++i)
        deliver();
    long long const settled = live_bytes;
    constexpr int accesses = 1'000'000;
    for (int i = 0; i < accesses; ++i)
        deliver();
    EXPECT_LE(live_bytes - settled, 1 << 20) << "bytes held after " << accesses << " more changing accesses";
    auto file = save.open();
    EXPECT_EQ(file.read_count(saved::save1, saved::credit, 0), 12000 + 1000 * (accesses + 100));
    EXPECT_EQ(save.parse_count(), 1u);
    EXPECT_TRUE(system.lines.empty());
}

}
}
