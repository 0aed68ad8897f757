// The window on the offscreen platform: paste-and-run of a 6.7 MB RTF document (150,000 words,
// one in ten styled; the words are drawn from the built-in list, so the document changes with
// it) until the view shows the result, next to merely giving the same result to a view; the same
// document as a file named in the chooser, and as a Word document dropped on the window and
// converted by LibreOffice (where it is installed); the window from start until it is ready, with
// the process's resident memory after it; and large texts of real prose, chosen as a file and
// pasted, with the peak and the idle resident memory they cost; and on such a text, the marks
// ("Показывать переносы") turned on and off and the soft hyphens removed, each until idle.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/FilenameEdit.h"
#include "app/MainWindow.h"
#include "app/OutputView.h"
#include "bench/BenchSupport.h"
#include "bench/TextGenerator.h"
#include "dictionary/BuiltInWordList.h"
#include "editors/qt/QtOutputEditor.h"
#include "formats/RtfWriter.h"
#include "intake/office/Process.h"

namespace {

using namespace softhyph;

const std::string& RtfDocument() {
    static const std::string rtf = [] {
        const Dictionary& dictionary = BuiltInDictionary();
        return WriteRtf(bench::GenerateText(dictionary, bench::TextShape{}));
    }();
    return rtf;
}

TForm1& Window() {
    static TForm1* window = [] {
        auto* w = new TForm1;
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

void PutRtfOnClipboard() {
    auto* data = new QMimeData;
    data->setData("text/rtf", QByteArray::fromStdString(RtfDocument()));
    QApplication::clipboard()->setMimeData(data);
}

void BM_WindowStartUntilReady(benchmark::State& state) {
    double resident = 0;
    for (auto _ : state) {
        TForm1 window;
        window.show();
        QApplication::processEvents();
        resident = bench::ResidentMegabytes();
    }
    state.counters["resident_after_start_MB"] = resident;
}
BENCHMARK(BM_WindowStartUntilReady)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PasteAndRun(benchmark::State& state) {
    TForm1& window = Window();
    PutRtfOnClipboard();
    for (auto _ : state) {
        window.N1Click();
        QApplication::processEvents();  // the view lays out and paints what it shows
    }
    state.counters["rtf_MB"] = static_cast<double>(RtfDocument().size()) / 1e6;
    state.counters["output_lines"] = static_cast<double>(window.Rx2Editor().Snapshot().size());
}
BENCHMARK(BM_PasteAndRun)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// What the X selection gets after the user selects a word of the 1 MB document: the copy that
// "Копировать" makes of it, made at each change of the selection.
void BM_SelectionCopyOfAWord(benchmark::State& state) {
    TForm1& window = Window();
    PutRtfOnClipboard();
    window.N1Click();
    QTextCursor word(window.Rx2->document());
    word.setPosition(window.Rx2->document()->characterCount() / 2);
    word.select(QTextCursor::WordUnderCursor);
    window.Rx2->setTextCursor(word);
    const auto* view = qobject_cast<const OutputView*>(window.Rx2);
    for (auto _ : state) {
        const std::unique_ptr<QMimeData> copy(view->createMimeDataFromSelection());
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_SelectionCopyOfAWord)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A folder of the benchmark's own, removed at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "softhyph-bench-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The document as a file whose content is RTF, chosen under two names in turn, so that each
// choice changes the chooser's text.
void BM_ChooseFile(benchmark::State& state) {
    TForm1& window = Window();
    const ScratchFolder folder;
    const QString names[] = {
        QString::fromStdString(WriteFile(folder.Path() + "/a.txt", RtfDocument())),
        QString::fromStdString(WriteFile(folder.Path() + "/b.txt", RtfDocument()))};
    int turn = 0;
    for (auto _ : state) {
        window.FilenameEdit1->SetText(names[turn ^= 1]);
        QApplication::processEvents();
    }
    state.counters["output_lines"] = static_cast<double>(window.Rx2Editor().Snapshot().size());
}
BENCHMARK(BM_ChooseFile)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Real prose: the corpus of bench/whole-process (build/release/bench-data/prose-40mb.txt, or the
// file $SOFTHYPH_PROSE names) cut at a line end before `megabytes` MiB; empty when there is none.
std::string Prose(std::int64_t megabytes) {
    const char* named = std::getenv("SOFTHYPH_PROSE");
    std::ifstream in(
        named != nullptr && *named != '\0' ? named : "build/release/bench-data/prose-40mb.txt",
        std::ios::binary);
    std::string text(static_cast<std::size_t>(megabytes) * 1024 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    return text;
}

// The peak resident memory since the last ResetPeak, in MB.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// Lets the view lay out the whole document, as it does while the window stands idle.
void UntilTheViewIsLaidOut(TForm1& window) {
    const QAbstractTextDocumentLayout* layout = window.Rx2->document()->documentLayout();
    QElapsedTimer total;
    QElapsedTimer unchanged;
    total.start();
    unchanged.start();
    double height = -1;
    while (total.elapsed() < 120'000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const double now = layout->documentSize().height();
        if (now != height) {
            height = now;
            unchanged.restart();
        } else if (unchanged.elapsed() > 500) {
            break;
        }
    }
}

// A large text of real prose comes into the window: the time until the view shows it; the
// process's peak resident memory meanwhile; the resident memory then, and once the view has laid
// it all out and the window stands idle; and per line of the document, what the idle window holds
// beyond what it held before. Run each alone (--benchmark_filter=...) for figures of their own:
// the memory includes what earlier benchmarks left.
void MeasureLargeText(benchmark::State& state, const std::function<void()>& bringIn) {
    TForm1& window = Window();
    const double before = bench::ResidentMegabytes();
    ResetPeak();
    for (auto _ : state) {
        bringIn();
        QApplication::processEvents();
    }
    const double shown = bench::ResidentMegabytes();
    UntilTheViewIsLaidOut(window);
    const double idle = bench::ResidentMegabytes();  // before the count's copy of the view
    const double peak = PeakMegabytes();
    const double lines = static_cast<double>(window.Rx2Editor().Snapshot().size());
    state.counters["resident_MB_before"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["resident_MB_shown"] = shown;
    state.counters["resident_MB_idle"] = idle;
    state.counters["lines"] = lines;
    state.counters["bytes_per_line_idle"] = (idle - before) * 1048576.0 / lines;
}

// The prose as a text file chosen in the window. 20 MiB (14.6 million characters) stays under
// the 16,777,215 characters of a rich-edit control, which the window took at most until it held
// documents packed; 30 MiB is over it.
void BM_TextFileInTheWindow(benchmark::State& state) {
    std::string text = Prose(state.range(0));
    if (text.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1048576.0;
    const ScratchFolder folder;
    const QString name = QString::fromStdString(WriteFile(folder.Path() + "/prose.txt", text));
    text = {};
    MeasureLargeText(state, [&] { Window().FilenameEdit1->SetText(name); });
}
BENCHMARK(BM_TextFileInTheWindow)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest stretch the event loop went without turning, while the window works: a timer
// asks every 10 ms, so a gap between two of its calls is a time the window could not repaint.
class EventLoopGaps {
  public:
    EventLoopGaps() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        clock_.start();
        timer_.start();
    }
    qint64 LongestMilliseconds() const { return std::max(longest_, clock_.elapsed()); }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// The prose pasted as plain text.
void BM_PasteLargeText(benchmark::State& state) {
    std::string text = Prose(state.range(0));
    if (text.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1048576.0;
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    text = {};
    QApplication::clipboard()->setMimeData(data);
    qint64 longestGap = 0;
    MeasureLargeText(state, [&] {
        const EventLoopGaps gaps;
        Window().N1Click();
        longestGap = std::max(longestGap, gaps.LongestMilliseconds());
    });
    state.counters["longest_no_repaint_ms"] = static_cast<double>(longestGap);
}
BENCHMARK(BM_PasteLargeText)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// Turns the event loop until the view has nothing more to lay out; gives how long that took.
qint64 MillisecondsUntilIdle(TForm1& window) {
    QElapsedTimer timer;
    timer.start();
    UntilTheViewIsLaidOut(window);
    return std::max<qint64>(0, timer.elapsed() - 500);  // the half second it waits for no change
}

// The large text file as a user meets it: named in the window until its first screen is painted
// (`shown_ms`), the longest time the window did not repaint meanwhile, until the window stands
// idle; then a step of Ctrl+wheel zoom until painted and until idle; then the whole text copied
// (nothing selected) with the copy's time and peak memory.
void BM_LargeTextResponsive(benchmark::State& state) {
    std::string text = Prose(state.range(0));
    if (text.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    TForm1& window = Window();
    const ScratchFolder folder;
    const QString names[] = {QString::fromStdString(WriteFile(folder.Path() + "/a.txt", text)),
                             QString::fromStdString(WriteFile(folder.Path() + "/b.txt", text))};
    text = {};
    int turn = 0;
    qint64 longestGap = 0;
    qint64 idle = 0;
    for (auto _ : state) {
        const EventLoopGaps gaps;
        window.FilenameEdit1->SetText(names[turn ^= 1]);
        QApplication::processEvents();
        window.Rx2->viewport()->repaint();
        state.PauseTiming();
        idle = MillisecondsUntilIdle(window);
        longestGap = gaps.LongestMilliseconds();
        state.ResumeTiming();
    }
    state.counters["longest_no_repaint_ms"] = static_cast<double>(longestGap);
    state.counters["until_idle_ms"] = static_cast<double>(idle);

    QElapsedTimer timer;
    timer.start();
    QWheelEvent wheel(QPointF(50, 50), window.Rx2->viewport()->mapToGlobal(QPointF(50, 50)),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.Rx2->viewport(), &wheel);
    window.Rx2->viewport()->repaint();
    state.counters["zoom_step_ms"] = static_cast<double>(timer.elapsed());
    state.counters["zoom_until_idle_ms"] = static_cast<double>(MillisecondsUntilIdle(window));

    window.Rx2->setFocus();
    QTextCursor start(window.Rx2->document());
    window.Rx2->setTextCursor(start);
    ResetPeak();
    const double before = bench::ResidentMegabytes();
    timer.restart();
    window.N2Click();
    state.counters["whole_copy_ms"] = static_cast<double>(timer.elapsed());
    state.counters["whole_copy_peak_MB"] = PeakMegabytes();
    state.counters["whole_copy_resident_before_MB"] = before;
    QApplication::clipboard()->clear();
}
BENCHMARK(BM_LargeTextResponsive)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

// The marks on a large text of real prose: "Показывать переносы" turned on and off, then
// "Убрать мягкие переносы", each from the menu's action until the window stands idle, with the
// longest time the window did not repaint meanwhile.
void BM_LargeTextMarks(benchmark::State& state) {
    std::string text = Prose(state.range(0));
    if (text.empty()) {
        state.SkipWithError("no prose corpus (bench/whole-process makes it)");
        return;
    }
    TForm1& window = Window();
    const ScratchFolder folder;
    const QString name = QString::fromStdString(WriteFile(folder.Path() + "/marks.txt", text));
    text = {};
    window.ShowSoftHyphens->setChecked(false);
    // Each step from the menu's action until idle: its time and its longest stretch unpainted.
    const auto measure = [&](const char* counter, QAction* action) {
        const EventLoopGaps gaps;
        QElapsedTimer timer;
        timer.start();
        action->trigger();
        QApplication::processEvents();
        window.Rx2->viewport()->repaint();
        const qint64 settled = timer.elapsed() + MillisecondsUntilIdle(window);
        const std::string name(counter);
        state.counters[name + "_until_idle_ms"] = static_cast<double>(settled);
        state.counters[name + "_longest_no_repaint_ms"] =
            static_cast<double>(gaps.LongestMilliseconds());
    };
    for (auto _ : state) {
        state.PauseTiming();
        window.FilenameEdit1->SetText(name);
        QApplication::processEvents();
        MillisecondsUntilIdle(window);
        state.ResumeTiming();
        measure("marks_on", window.ShowSoftHyphens);
        measure("marks_off", window.ShowSoftHyphens);
        measure("remove", window.RemoveSoftHyphens);
        // The same name again would not take the file in afresh.
        window.FilenameEdit1->SetText(QString());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LargeTextMarks)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

// Paste-and-run of the 6.7 MB RTF document until the window stands idle (the view has laid out
// what it lays out), with the resident memory then; run it alone for a memory figure of its own.
void BM_PasteRtfUntilIdle(benchmark::State& state) {
    TForm1& window = Window();
    PutRtfOnClipboard();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.N1Click();
        QApplication::processEvents();
        const qint64 pass = timer.elapsed();
        state.SetIterationTime(static_cast<double>(pass + MillisecondsUntilIdle(window)) / 1e3);
    }
    state.counters["resident_MB_after"] = bench::ResidentMegabytes();
}
BENCHMARK(BM_PasteRtfUntilIdle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The document as a Word file dropped on the window: LibreOffice's start and conversion, the
// pass, the view.
void BM_DropWordDocument(benchmark::State& state) {
    const std::optional<std::string> soffice = FindProgram("soffice");
    if (!soffice) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    TForm1& window = Window();
    const ScratchFolder folder;
    const std::string rtf = WriteFile(folder.Path() + "/document.rtf", RtfDocument());
    RunProcess(*soffice,
               {"-env:UserInstallation=file://" + folder.Path() + "/profile", "--headless",
                "--convert-to", "doc", "--outdir", folder.Path(), rtf},
               std::chrono::seconds(300));
    const QString doc = QString::fromStdString(folder.Path() + "/document.doc");
    for (auto _ : state) {
        window.WMDropFiles({doc});
        QApplication::processEvents();
    }
    state.counters["output_lines"] = static_cast<double>(window.Rx2Editor().Snapshot().size());
}
BENCHMARK(BM_DropWordDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// The result document, given to a view through the same editor: its lines appended and each
// run of one style set, with no reading and no pass.
void BM_ShowTheResultOnly(benchmark::State& state) {
    TForm1& window = Window();
    PutRtfOnClipboard();
    window.N1Click();
    const StyledDocument result = window.Rx2Editor().Snapshot();
    QPlainTextEdit view;
    view.show();
    QtOutputEditor editor(&view);
    for (auto _ : state) {
        editor.Clear();
        editor.SetVisible(false);
        std::int64_t position = 0;
        for (const StyledLine& line : result) {
            editor.AppendLine(line.text, line.foreign);
            for (std::size_t i = 0; i < line.styles.size();) {
                std::size_t end = i;
                while (end < line.styles.size() && line.styles[end] == line.styles[i])
                    ++end;
                editor.SetSelStart(position + static_cast<std::int64_t>(i));
                editor.SetSelLength(static_cast<std::int64_t>(end - i));
                editor.SetSelectionStyle(line.styles[i]);
                i = end;
            }
            position += static_cast<std::int64_t>(line.text.size()) + 1;
        }
        editor.SetVisible(true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowTheResultOnly)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The RTF document that the paste benchmarks paste, written out for bench/window-process and
    // softhyph-cli to take the same: SOFTHYPH_WRITE_RTF=FILE bench_window.
    if (const char* path = std::getenv("SOFTHYPH_WRITE_RTF"); path != nullptr && *path != '\0') {
        std::ofstream(path, std::ios::binary) << RtfDocument();
        return 0;
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
