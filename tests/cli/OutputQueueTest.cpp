// The tool's output written behind the pass: the sink gets the bytes whole and in order, in
// chunks, whatever the pieces; a failure to write comes out to the caller; a short output starts
// no thread; an abandoned queue lets go.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "base/Error.h"
#include "cli/OutputQueue.h"

namespace softhyph::cli {
namespace {

constexpr std::size_t kChunk = 16;

// Pieces of the given lengths, each of its own letter, so that a chunk out of order shows.
std::vector<std::string> Pieces(const std::vector<std::size_t>& lengths) {
    std::vector<std::string> pieces;
    for (std::size_t k = 0; k < lengths.size(); ++k)
        pieces.emplace_back(lengths[k], static_cast<char>('a' + k % 26));
    return pieces;
}

struct PiecesCase {
    const char* name;
    std::vector<std::size_t> lengths;
};

class Written : public testing::TestWithParam<PiecesCase> {};

TEST_P(Written, ReachTheSinkWholeInOrderInChunks) {
    std::string expected;
    std::vector<std::string> chunks;
    {
        OutputQueue queue([&](std::string_view chunk) { chunks.emplace_back(chunk); }, kChunk, 2);
        for (const std::string& piece : Pieces(GetParam().lengths)) {
            queue.Write(piece);
            expected += piece;
        }
        queue.Finish();
    }
    std::string got;
    for (const std::string& chunk : chunks) {
        EXPECT_FALSE(chunk.empty());
        EXPECT_LE(chunk.size(), kChunk);
        got += chunk;
    }
    EXPECT_EQ(got, expected);
    // Every chunk but the last is full: the writes are as large as they may be.
    for (std::size_t k = 0; k + 1 < chunks.size(); ++k)
        EXPECT_EQ(chunks[k].size(), kChunk) << "chunk " << k;
}

INSTANTIATE_TEST_SUITE_P(
    OutputQueue, Written,
    testing::Values(PiecesCase{"Nothing", {}}, PiecesCase{"EmptyPieces", {0, 0, 0}},
                    PiecesCase{"ShorterThanAChunk", {5, 3}}, PiecesCase{"OneChunkExactly", {16}},
                    PiecesCase{"SmallPiecesOverManyChunks", std::vector<std::size_t>(200, 7)},
                    PiecesCase{"APieceOfManyChunks", {3, 1000, 5}},
                    PiecesCase{"PiecesAcrossChunkEdges", {15, 2, 16, 17, 31, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputQueue, AShortOutputIsWrittenByFinishOnTheCallingThread) {
    std::vector<std::thread::id> writers;
    OutputQueue queue([&](std::string_view) { writers.push_back(std::this_thread::get_id()); },
                      kChunk, 2);
    queue.Write("книгами");
    EXPECT_TRUE(writers.empty()) << "nothing is written before Finish";
    queue.Finish();
    EXPECT_EQ(writers, std::vector{std::this_thread::get_id()});
}

TEST(OutputQueue, AFailedWriteComesOutOfALaterWriteOrOfFinish) {
    for (const std::size_t pieces : {std::size_t{1}, std::size_t{2}, std::size_t{100}}) {
        OutputQueue queue(
            [](std::string_view) {
                throw Error("cannot write to standard output: No space left on device");
            },
            kChunk, 2);
        try {
            for (std::size_t k = 0; k < pieces; ++k)
                queue.Write(std::string(kChunk, 'a'));
            queue.Finish();
            ADD_FAILURE() << pieces << " chunks written to a sink that fails";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "cannot write to standard output: No space left on device");
        }
    }
}

TEST(OutputQueue, AnAbandonedQueueHasWrittenABeginningOfItsBytes) {
    std::string got;
    {
        OutputQueue queue([&](std::string_view chunk) { got += chunk; }, kChunk, 2);
        for (int k = 0; k < 50; ++k)
            queue.Write(std::string(kChunk, static_cast<char>('a' + k % 26)));
    }  // no Finish: a stop, a failure of the pass
    std::string all;
    for (int k = 0; k < 50; ++k)
        all += std::string(kChunk, static_cast<char>('a' + k % 26));
    EXPECT_EQ(got, all.substr(0, got.size()));
}

}  // namespace
}  // namespace softhyph::cli
