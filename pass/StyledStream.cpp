#include "pass/StyledStream.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pass/LineRebuilder.h"
#include "pass/StreamingPass.h"
#include "pass/StyleCarryOver.h"

namespace softhyph {

namespace {

// A plain line as the carry-over left it: the styles of its own characters where it is its
// source line's text, else its runs tied to words.
struct WalkedLine {
    std::string text;
    ForeignCharacters foreign;
    bool own = false;                    // the text is the source line's: styled by `ownStyles`
    std::vector<TFontStyles> ownStyles;  // the source line's, where `own`
    struct Run {
        TFontStyles style;
        std::size_t word;  // the run opens at this word's lead (its index among the cores)
    };
    std::vector<Run> runs;  // none: the whole line takes `styleRead`
    TFontStyles styleRead;
};

struct Run {
    bool first = false;
    std::size_t count = 0;  // of `walked`, this run's; the rest are kept for their buffers
    std::vector<WalkedLine> walked;
    StyledDocument lines;
    std::string out;
};

// R1 as the document's lines read so far: those from the carry-over's line, or from the plain
// side's next line when that is earlier, up to the last line read.
class Window final : public CarriedSource {
  public:
    explicit Window(const StyledLineSource& source) : source_(source) {}

    bool HasLine(std::int64_t k) override { return Reach(k); }
    std::string_view Line(std::int64_t k) override {
        cursor_ = k;
        if (!Reach(k))
            return {};
        Trim();
        return At(k).text;
    }
    std::int64_t LineStart(std::int64_t k) override {
        if (Reach(k))
            return starts_[static_cast<std::size_t>(k - base_)];
        return next_ + 2 * (k - End());  // lines at and past N read empty
    }
    TFontStyles StyleAt(std::int64_t position) override {
        // As MemoryFormattedSource answers: a character its own style, both positions of a line
        // break the line's breakStyle, anything past the text plain.
        while (position >= next_ && Reach(End()))
            continue;
        if (position < (starts_.empty() ? next_ : starts_.front()) || position >= next_)
            return {};
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
        const auto k = static_cast<std::size_t>(after - starts_.begin()) - 1;
        const StyledLine& line = lines_[k];
        const auto column = static_cast<std::size_t>(position - starts_[k]);
        if (column < line.text.size())
            return line.styles[column];
        if (column < line.text.size() + 2 && HasLine(base_ + static_cast<std::int64_t>(k) + 1))
            return lines_[k].breakStyle;  // HasLine reads on, but never drops
        return {};
    }

    // The plain side takes line k (rising, one at a time); false past the last line.
    const StyledLine* Plain(std::int64_t k) {
        if (!Reach(k))
            return nullptr;
        plain_ = k;
        return &At(k);
    }
    // The plain side is done with the lines before `next`.
    void PlainPassed(std::int64_t next) {
        plain_ = next;
        Trim();
    }

  private:
    std::int64_t End() const { return base_ + static_cast<std::int64_t>(lines_.size()); }
    const StyledLine& At(std::int64_t k) const {
        return lines_[static_cast<std::size_t>(k - base_)];
    }

    // Reads until line k is held; false when the document has no line k.
    bool Reach(std::int64_t k) {
        assert(k >= base_);
        while (k >= End()) {
            if (ended_ || !source_(read_)) {
                ended_ = true;
                return false;
            }
            starts_.push_back(next_);
            next_ += static_cast<std::int64_t>(read_.text.size()) + 2;
            lines_.push_back(std::move(read_));
            read_ = StyledLine{};
        }
        return true;
    }
    void Trim() {
        while (base_ < std::min(cursor_, plain_) && !lines_.empty()) {
            lines_.pop_front();
            starts_.pop_front();
            ++base_;
        }
    }

    const StyledLineSource& source_;
    std::deque<StyledLine> lines_;
    std::deque<std::int64_t> starts_;  // LineStart of each held line
    std::int64_t base_ = 0;            // the index of lines_.front()
    std::int64_t next_ = 0;            // LineStart of the line after the last read
    std::int64_t cursor_ = 0;          // the carry-over's line
    std::int64_t plain_ = 0;           // the plain side's line
    bool ended_ = false;
    StyledLine read_;
};

// The carry-over's walk, in order: cuts the document into runs of walked lines.
class Walk {
  public:
    Walk(const StyledLineSource& source, const PlainCopy& plainCopy, std::size_t runBytes)
        : window_(source), carryOver_(window_), plainCopy_(plainCopy), runBytes_(runBytes) {
        carryOver_.Prepare();
        carryOver_.LoadFirstLine();
    }

    bool Read(Run& run) {
        run.first = next_ == 0;
        run.count = 0;
        run.out.clear();
        std::size_t bytes = 0;
        while (bytes < runBytes_) {
            const StyledLine* source = window_.Plain(next_);
            if (source == nullptr)
                break;
            if (run.count == run.walked.size())
                run.walked.emplace_back();
            WalkedLine& line = run.walked[run.count++];
            line.text.assign(source->text);
            line.foreign.assign(source->foreign.begin(), source->foreign.end());
            if (plainCopy_)
                plainCopy_(next_, line.text, line.foreign);
            // As Button5Click asks R1's line of the same index (EditorSource::OwnStyles), while
            // the window still holds it.
            line.own = !line.text.empty() && line.text == source->text;
            if (line.own)
                line.ownStyles.assign(source->styles.begin(), source->styles.end());
            window_.PlainPassed(++next_);
            line.runs.clear();
            bytes += line.text.size() + 1;
            if (line.text.empty())
                continue;  // no word is cut, the cursor stays, no style is applied
            carryOver_.StartLine();
            std::size_t word = 0;
            ForEachCore(line.text, prepared_, [&](std::string_view core) {
                carryOver_.WordStep(core, static_cast<std::int64_t>(word++));
            });
            for (const StyleCarryOver::Run& opened : carryOver_.Runs())
                line.runs.push_back({opened.style, static_cast<std::size_t>(opened.start)});
            line.styleRead = carryOver_.StyleRead();
        }
        return run.count > 0;
    }

  private:
    Window window_;
    StyleCarryOver carryOver_;
    const PlainCopy& plainCopy_;
    std::size_t runBytes_;
    std::int64_t next_ = 0;  // the plain side's next line
    std::string prepared_;
};

// The source read on a thread of its own, a few batches of lines ahead of the walk, so that
// the reading and the walk, both in order, run at once. An exception from the source comes out
// of Next once the lines before it are taken; the thread stops when the reading is abandoned.
// The first batch is read on the calling thread: a document that fits in it starts no thread.
class ReadAhead {
  public:
    explicit ReadAhead(const StyledLineSource& source) {
        if (Read(source, true))
            thread_ = std::thread([this, &source] { Read(source, false); });
    }
    ~ReadAhead() {
        {
            const std::lock_guard lock(lock_);
            abandoned_ = true;
        }
        room_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool Next(StyledLine& line) {
        if (at_ == batch_.size()) {
            std::unique_lock lock(lock_);
            filled_.wait(lock, [&] { return !batches_.empty() || ended_; });
            if (batches_.empty()) {
                if (error_)
                    std::rethrow_exception(error_);
                return false;
            }
            batch_ = std::move(batches_.front());
            batches_.pop_front();
            at_ = 0;
            lock.unlock();
            room_.notify_one();
        }
        line = std::move(batch_[at_++]);
        return true;
    }

  private:
    static constexpr std::size_t kBatchBytes = 64 * 1024;
    static constexpr std::size_t kBatches = 4;

    // Reads to the end, or one batch when `once`; whether there is more to read.
    bool Read(const StyledLineSource& source, bool once) {
        try {
            for (bool more = true; more;) {
                std::vector<StyledLine> batch;
                std::size_t bytes = 0;
                for (StyledLine line; bytes < kBatchBytes && (more = source(line));) {
                    bytes += line.text.size() + 1;
                    batch.push_back(std::move(line));
                    line = StyledLine{};
                }
                std::unique_lock lock(lock_);
                room_.wait(lock, [&] { return batches_.size() < kBatches || abandoned_; });
                if (abandoned_)
                    return false;
                if (!batch.empty())
                    batches_.push_back(std::move(batch));
                ended_ = !more;
                lock.unlock();
                filled_.notify_one();
                if (once)
                    return more;
            }
        } catch (...) {
            {
                const std::lock_guard lock(lock_);
                error_ = std::current_exception();
                ended_ = true;
            }
            filled_.notify_one();
        }
        return false;
    }

    std::mutex lock_;
    std::condition_variable filled_, room_;
    std::deque<std::vector<StyledLine>> batches_;
    bool ended_ = false;
    bool abandoned_ = false;
    std::exception_ptr error_;
    std::vector<StyledLine> batch_;  // the walk's, being taken
    std::size_t at_ = 0;
    std::thread thread_;  // once the first batch is read, if there is more
};

// The walked lines rebuilt, each styled as the carry-over's runs style it in Rx2.
void Rebuild(const Dictionary& dictionary, const HyphenationSettings& settings, Run& run,
             std::vector<std::size_t>& wordAt) {
    LineRebuilder& rebuild = RebuilderFor(dictionary, settings);
    run.lines.resize(run.count);
    for (std::size_t k = 0; k < run.count; ++k) {
        const WalkedLine& walked = run.walked[k];
        StyledLine& line = run.lines[k];
        line.breakStyle = {};
        line.foreign.assign(walked.foreign.begin(), walked.foreign.end());
        if (walked.text.empty()) {
            line.text.clear();
            line.styles.clear();
            continue;
        }
        wordAt.clear();
        line.text.assign(rebuild(
            walked.text, walked.foreign, [] {},
            [&](std::string_view, std::size_t outLength) { wordAt.push_back(outLength); },
            [](std::size_t, std::string_view, bool) {}));
        if (walked.own) {
            StylesOfOwnCharacters(walked.text, walked.ownStyles, line.text, line.styles);
            continue;
        }
        const std::size_t length = line.text.size();
        line.styles.assign(length, TFontStyles{});
        if (walked.runs.empty()) {
            std::fill(line.styles.begin(), line.styles.end(), walked.styleRead);
            continue;
        }
        // Run k covers its word's lead up to the next run's word's lead, or the line's end; the
        // text before the first run stays plain.
        for (std::size_t r = 0; r < walked.runs.size(); ++r) {
            const std::size_t start = std::min(wordAt.at(walked.runs[r].word), length);
            const std::size_t end = r + 1 < walked.runs.size()
                                        ? std::min(wordAt.at(walked.runs[r + 1].word), length)
                                        : length;
            std::fill(line.styles.begin() + static_cast<std::ptrdiff_t>(start),
                      line.styles.begin() + static_cast<std::ptrdiff_t>(std::max(start, end)),
                      walked.runs[r].style);
        }
    }
}

}  // namespace

void HyphenateStyledStream(const Dictionary& dictionary, const StyledLineSource& source,
                           const RunWriter& write,
                           const std::function<void(std::string_view)>& emit, int jobs,
                           const HyphenationSettings& settings, const PlainCopy& plainCopy,
                           std::size_t runBytes) {
    // With more than one job, one reads ahead on a thread of its own and the others walk,
    // rebuild and write.
    jobs = JobsFor(jobs);
    std::optional<ReadAhead> ahead;
    StyledLineSource fromAhead;
    if (jobs > 1) {
        ahead.emplace(source);
        fromAhead = [&](StyledLine& line) { return ahead->Next(line); };
    }
    Walk walk(jobs > 1 ? fromAhead : source, plainCopy, runBytes);
    RunInOrder<Run>(
        std::max(jobs - 1, 1), [&](Run& run) { return walk.Read(run); },
        [&](Run& run) {
            thread_local std::vector<std::size_t> wordAt;
            Rebuild(dictionary, settings, run, wordAt);
            write(run.lines, run.first, run.out);
        },
        [&](Run& run) { emit(run.out); });
}

}  // namespace softhyph
