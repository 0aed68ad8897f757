// The tool's output written behind the pass: the sink gets each piece whole and in order, in the
// very buffer it was handed in, in runs of at least the gathered bytes; the buffers come back for
// later pieces; a failure to write comes out to the caller; an output of one piece starts no
// thread; an abandoned writer lets go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/Error.h"
#include "cli/PieceWriter.h"

namespace softhyph::cli {
namespace {

constexpr std::size_t kGather = 48;
constexpr std::size_t kHeld = 4096;
constexpr std::size_t kKept = 32;

// Pieces of the given lengths, each of its own letter, so that a piece out of order shows; none
// shorter than 16 bytes but the empty ones, which a string would hold in itself rather than in a
// buffer of its own.
std::vector<std::string> Pieces(const std::vector<std::size_t>& lengths) {
    std::vector<std::string> pieces;
    for (std::size_t k = 0; k < lengths.size(); ++k)
        pieces.emplace_back(lengths[k], static_cast<char>('a' + k % 26));
    return pieces;
}

struct PiecesCase {
    const char* name;
    std::vector<std::size_t> lengths;
    // Whether every run but the last holds the bytes gathered: not where a piece waits for room,
    // which has what waits written however little it is.
    bool fullRuns = true;
};

class Taken : public testing::TestWithParam<PiecesCase> {};

TEST_P(Taken, ReachTheSinkWholeInOrderInTheirOwnBuffersInRuns) {
    std::vector<std::string> expected;
    std::vector<std::string> got;
    std::vector<const char*> handed, written;
    std::vector<std::size_t> runs;  // the bytes of each
    {
        PieceWriter writer(
            [&](std::span<const std::string> pieces) {
                std::size_t bytes = 0;
                for (const std::string& piece : pieces) {
                    got.push_back(piece);
                    written.push_back(piece.data());
                    bytes += piece.size();
                }
                runs.push_back(bytes);
            },
            kGather, kHeld, kKept);
        for (std::string& piece : Pieces(GetParam().lengths)) {
            if (piece.empty())
                continue;  // an empty piece reaches no sink
            expected.push_back(piece);
            handed.push_back(piece.data());
            writer.Take(piece);
            EXPECT_TRUE(piece.empty());
        }
        writer.Finish();
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(written, handed) << "each piece is written from the buffer it came in";
    if (GetParam().fullRuns) {
        for (std::size_t k = 0; k + 1 < runs.size(); ++k)
            EXPECT_GE(runs[k], kGather) << "run " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PieceWriter, Taken,
    testing::Values(PiecesCase{"Nothing", {}}, PiecesCase{"EmptyPieces", {0, 0, 0}},
                    PiecesCase{"OnePiece", {40}}, PiecesCase{"EmptyPiecesBetween", {20, 0, 0, 30}},
                    PiecesCase{"ManySmallPieces", std::vector<std::size_t>(300, 17)},
                    PiecesCase{"APieceLargerThanAllTheRoom", {20, 5000, 25, 5000, 5000}, false},
                    PiecesCase{"PiecesThatFillTheRoom", std::vector<std::size_t>(100, 1000),
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PieceWriter, GivesWrittenBuffersBackWithTheirRoomUpToWhatIsKept) {
    std::mutex lock;
    std::vector<const char*> written;
    std::vector<const char*> givenBack;
    {
        PieceWriter writer(
            [&](std::span<const std::string> pieces) {
                const std::lock_guard guard(lock);
                for (const std::string& piece : pieces)
                    written.push_back(piece.data());
            },
            kGather, kHeld, kKept);
        std::string piece;
        for (int k = 0; k < 200; ++k) {
            // Every tenth piece too large for its buffer to be kept.
            piece.assign(k % 10 == 0 ? 4 * kKept : kKept / 2 + k % 7, 'a');
            writer.Take(piece);
            EXPECT_TRUE(piece.empty());
            if (piece.capacity() >= kKept / 2) {  // not a new string's own few bytes
                givenBack.push_back(piece.data());
                EXPECT_LE(piece.capacity(), kKept);
            }
        }
        writer.Finish();
    }
    // Room waits for the writer, so that written buffers are there to come back.
    EXPECT_FALSE(givenBack.empty());
    for (const char* buffer : givenBack)
        EXPECT_NE(std::find(written.begin(), written.end(), buffer), written.end());
    EXPECT_EQ(written.size(), 200u);
}

TEST(PieceWriter, AnOutputOfOnePieceIsWrittenByFinishOnTheCallingThread) {
    std::vector<std::thread::id> writers;
    PieceWriter writer(
        [&](std::span<const std::string>) { writers.push_back(std::this_thread::get_id()); },
        kGather, kHeld, kKept);
    std::string piece = "книгами";
    writer.Take(piece);
    EXPECT_TRUE(writers.empty()) << "nothing is written before Finish";
    writer.Finish();
    EXPECT_EQ(writers, std::vector{std::this_thread::get_id()});
}

TEST(PieceWriter, AFailedWriteComesOutOfALaterTakeOrOfFinish) {
    for (const std::size_t pieces : {std::size_t{1}, std::size_t{2}, std::size_t{100}}) {
        PieceWriter writer(
            [](std::span<const std::string>) {
                throw Error("cannot write to standard output: No space left on device");
            },
            kGather, kHeld, kKept);
        try {
            for (std::size_t k = 0; k < pieces; ++k) {
                std::string piece(kKept, 'a');
                writer.Take(piece);
            }
            writer.Finish();
            ADD_FAILURE() << pieces << " pieces written to a sink that fails";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "cannot write to standard output: No space left on device");
        }
    }
}

TEST(PieceWriter, AnAbandonedWriterHasWrittenABeginningOfItsPieces) {
    std::string got;
    std::string all;
    {
        PieceWriter writer(
            [&](std::span<const std::string> pieces) {
                for (const std::string& piece : pieces)
                    got += piece;
            },
            kGather, kHeld, kKept);
        for (int k = 0; k < 50; ++k) {
            std::string piece(kKept, static_cast<char>('a' + k % 26));
            all += piece;
            writer.Take(piece);
        }
    }  // no Finish: a stop, a failure of the pass
    EXPECT_EQ(got, all.substr(0, got.size()));
}

}  // namespace
}  // namespace softhyph::cli
