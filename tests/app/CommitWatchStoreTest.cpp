/*
 * Writes through a store that calls back at each commit, and in that callback opens the same
 * SQLite file again to note what it holds. The notes gather in seen, so the test can compare the
 * number, order and content of the commits at the end. Faults from the writer and the readers
 * share one list, checked in TearDown once the test's store is closed.
 */
#include "app/program/CommitWatchStore.h"

#include "engine/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a second reader of the file finds at each commit the watch reports: the copy the browser
// build makes then must hold every write that returned, and a batch whole.
class CommitWatchStoreTest : public ::testing::Test {
protected:
    fs::path file =
        fs::temp_directory_path() / ("commit-watch-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::vector<std::string> faults;
    std::vector<std::string> seen; // "coins=N Charlocknew1=M" at each commit

    void TearDown() override {
        for (const char* suffix : {"", "-journal"})
            fs::remove(file.string() + suffix);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }

    std::unique_ptr<app::CommitWatchStore> open() {
        auto report = [this](const std::string& line) { faults.push_back(line); };
        return std::make_unique<app::CommitWatchStore>(
            engine::SqliteStore::open(file, report), [this, report] {
                // A separate connection sees only committed data, so a callback made before the
                // commit would note the old values here.
                const auto reader = engine::SqliteStore::open(file, report);
                seen.push_back("coins=" + std::to_string(reader->get_int("coins")) +
                               " Charlocknew1=" + std::to_string(reader->get_int("Charlocknew1")));
            });
    }
};

TEST_F(CommitWatchStoreTest, EachCommitIsReportedOnceItIsInTheFile) {
    const auto store = open();
    store->set_int("coins", 650);
    store->add_int("coins", 50, 0, 1000000);
    {
        const engine::Store::Batch purchase(*store);
        store->set_int("coins", 460);
        {
            const engine::Store::Batch nested(*store);
            store->set_int("Charlocknew1", 1);
        }
        EXPECT_EQ(seen.size(), 2u) << "a nested batch ending is no commit";
    }
    { const engine::Store::Batch nothing(*store); }
    store->clear();
    // One entry per commit: 650 from the set, 650 + 50 = 700 from the add, 460 and 1 together from
    // the purchase, then zeros from the clear. The empty batch leaves no entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"coins=650 Charlocknew1=0", "coins=700 Charlocknew1=0",
                                              "coins=460 Charlocknew1=1", "coins=0 Charlocknew1=0"}));
    EXPECT_EQ(store->get_int("coins"), 0);
}

} // namespace
