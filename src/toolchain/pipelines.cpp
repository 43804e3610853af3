// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/pipelines.h"

#include "common/vortanerror.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/buildhost.h"
#include "toolchain/cbuild.h"
#include "toolchain/vt1build.h"

#include <QRegularExpression>

namespace Pipelines {

namespace {

// The error window as a build sees it: the report's own window, noting whether this build
// put text in it or brought it up.
class TouchedWindow : public ErrorWindow {
public:
    explicit TouchedWindow(ErrorWindow& window) : m_window(window) {}
    void BringUp() override {
        m_touched = true;
        m_window.BringUp();
    }
    void SetText(const QString& text) override {
        m_touched = true;
        m_window.SetText(text);
    }
    QString Text() const override { return m_window.Text(); }
    QStringList Lines() const override { return m_window.Lines(); }
    bool IsVisible() const override { return m_window.IsVisible(); }
    bool Touched() const { return m_touched; }

private:
    ErrorWindow& m_window;
    bool m_touched = false;
};

// The host a pipeline runs against: it passes what the pipeline shows on to the report and
// keeps what the result needs.
class ResultHost : public BuildHost {
public:
    ResultHost(const BuildRequest& request, BuildReport& report, BuildResult& result)
        : m_request(request), m_report(report), m_result(result), m_window(report.ErrorText()) {}

    QStringList EditorLines() const override { return m_request.Lines; }
    Board TargetBoard() const override { return m_request.TargetBoard; }
    bool LanguageIsBasic() const override { return m_request.Basic; }
    void SetCompilado(bool built) override { m_built = built; }
    void ShowStatus(const QString& text) override {
        m_result.Status = text;
        m_report.ShowStatus(text);
    }
    ErrorWindow& ErrorText() override { return m_window; }
    void ShowOutput(const QStringList& lines) override {
        m_output = lines;
        m_report.ShowOutput(lines);
    }
    void ShowOutputPane(bool shown) override {
        m_outputShown = shown;
        m_report.ShowOutputPane(shown);
    }
    void FocusOutput() override { m_report.FocusOutput(); }
    void ShowAssembler(const QString& text) override { m_report.ShowAssembler(text); }
    void MarcaLinha(int n) override {
        const std::optional<int> line = MarcaLinhaLine(m_request.Lines, n);
        if (!line) return;
        m_result.ErrorLine = line;
        m_report.ShowErrorLine(*line);
    }

    bool Built() const { return m_built; }
    // What the build showed of its errors: the error window when it brought it up, else the
    // output pane when it opened it.
    QStringList ShownErrors() const {
        if (m_window.Touched() && m_window.IsVisible()) return m_window.Lines();
        return m_outputShown ? m_output : QStringList();
    }

private:
    const BuildRequest& m_request;
    BuildReport& m_report;
    BuildResult& m_result;
    TouchedWindow m_window;
    QStringList m_output;
    bool m_outputShown = false;
    bool m_built = false;
};

void RunPipeline(Pipeline pipeline, BuildHost& host, ToolRunner& runner,
                 const BuildRequest& request, MemoryImages& images) {
    switch (pipeline) {
    case Pipeline::Vt1:
        Vt1Build::Run(host, runner, request.DirPrograma);
        return;
    case Pipeline::AvrBasic:
        AvrBasicBuild::Run(host, runner, request.DirPrograma, request.DebugMode, images);
        return;
    case Pipeline::C:
        CBuild::Run(host, runner, request.DirPrograma, request.DebugMode, images);
        return;
    }
}

} // namespace

Pipeline Choose(Board board, bool basic) {
    if (IsVt1(board)) return Pipeline::Vt1;
    return basic ? Pipeline::AvrBasic : Pipeline::C;
}

QString CommandName(Pipeline pipeline) {
    switch (pipeline) {
    case Pipeline::Vt1:
        return QStringLiteral("Compile");
    case Pipeline::AvrBasic:
        return QStringLiteral("Compila");
    case Pipeline::C:
        return QStringLiteral("Compila C");
    }
    return {};
}

BuildResult Build(const BuildRequest& request, BuildReport& report, ToolRunner& runner) {
    BuildResult result;
    ResultHost host(request, report, result);
    try {
        RunPipeline(Choose(request.TargetBoard, request.Basic), host, runner, request,
                    result.Images);
    } catch (const VortanError& e) {
        result.Problem = e.Text();
    }
    result.Success = host.Built() && result.Problem.isEmpty();
    result.Errors = host.ShownErrors();
    // Every pipeline states the flash use in its status as "U de S" (the BASIC build as
    // "U bytes usados de S"): the first such figures.
    static const QRegularExpression figures(
        QStringLiteral("(\\d+)\\s*(?:bytes\\s+usados\\s+)?de\\s+(\\d+)"));
    if (const QRegularExpressionMatch m = figures.match(result.Status);
        result.Success && m.hasMatch()) {
        result.FlashUsed = m.captured(1).toInt();
        result.FlashSize = m.captured(2).toInt();
    }
    return result;
}

} // namespace Pipelines
