/*
 * Checks the engine log's bounded line buffer, its echo callback and its record of unread lines.
 * Log(3) holds three lines, so the tests write past that and compare what lines() still holds with
 * what the callback received. take_unread() hands over the lines written since the previous take,
 * so the order of writes and takes decides each expected list.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// A long session writes lines for ever; only the newest are kept, and every one still goes through.
TEST(LogTest, KeepsTheNewestLinesAndEchoesEveryOne) {
    engine::Log log(3);
    std::vector<std::string> echoed;
    log.set_echo([&](const std::string& line) { echoed.push_back(line); });
    for (const auto& line : numbered(1, 10))
        log.write(line);
    EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().end()), numbered(8, 10));
    EXPECT_EQ(echoed, numbered(1, 10));
    EXPECT_FALSE(log.contains("line 1"));
    EXPECT_TRUE(log.contains("line 9"));
}

TEST(LogTest, UnreadLinesSayHowManyWereNotKept) {
    engine::Log log(3);
    log.write("line 1");
    EXPECT_EQ(log.take_unread(), numbered(1, 1));
    for (const auto& line : numbered(2, 3))
        log.write(line);
    EXPECT_EQ(log.take_unread(), numbered(2, 3)) << "all kept: nothing to say";
    for (const auto& line : numbered(4, 9))
        log.write(line);
    std::vector<std::string> expected{"3 earlier lines were not kept"};
    for (const auto& line : numbered(7, 9))
        expected.push_back(line);
    EXPECT_EQ(log.take_unread(), expected);
    EXPECT_TRUE(log.take_unread().empty());
    log.write("line 10");
    EXPECT_EQ(log.take_unread(), numbered(10, 10));
}

TEST(LogTest, AOnceLineIsWrittenOnlyTheFirstTime) {
    engine::Log log;
    EXPECT_TRUE(log.write_once("stored \"Level\" = 9"));
    EXPECT_FALSE(log.write_once("stored \"Level\" = 9"));
    EXPECT_TRUE(log.write_once("stored \"Level\" = 8"));
    // A plain write repeats a line even after write_once has written it, which is why the text
    // appears twice below.
    log.write("stored \"Level\" = 9");
    EXPECT_EQ(
        std::vector<std::string>(log.lines().begin(), log.lines().end()),
        (std::vector<std::string>{"stored \"Level\" = 9", "stored \"Level\" = 8", "stored \"Level\" = 9"}));
}

} // namespace
