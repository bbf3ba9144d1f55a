// The built program itself, started as a user starts it with a score on its command line, in a
// data folder of its own: it opens the score, shows its main window, and (run unattended, as the
// start-up benchmark runs it) ends by itself once the window is shown, cleanly: exit code 0 and
// the running marker cleared. A picture of its window shows the score it opened.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/config_file.h"
#include "app_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString output;  // standard output and error
    QImage window;   // the picture of the main window once shown
    int32_t storedMarker = -1;  // the running marker its configuration holds after the end
};

class ProgramRunTest : public AppTest {
protected:
    // Starts the program on `argument` (nothing when empty) in a data folder of its own.
    ProgramRun Run(const char* name, const QString& argument) {
        const fs::path folder = dataDir.Path() / name;
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        fs::create_directories(folder / "share");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("NOTARION_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("NOTARION_GRAB"), QString::fromStdString((folder / "window.png").string()));
        env.insert(QStringLiteral("NOTARION_DATA_DIR"), QString::fromStdString((folder / "data").string()));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "share").string()));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(QString::fromStdString(folder.string()));
        QStringList arguments;
        if (!argument.isEmpty()) arguments << argument;
        program.start(QStringLiteral(NOTARION_PROGRAM), arguments);
        ProgramRun run;
        run.finished = program.waitForFinished(60000);
        if (!run.finished) {
            program.kill();
            program.waitForFinished();
        }
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.output = QString::fromLocal8Bit(program.readAll());
        run.window.load(QString::fromStdString((folder / "window.png").string()));
        // The program's configuration, read as the next start reads it.
        const char* kept = std::getenv("NOTARION_DATA_DIR");
        const std::optional<std::string> keptDir = kept ? std::optional<std::string>(kept) : std::nullopt;
        setenv("NOTARION_DATA_DIR", (folder / "data").c_str(), 1);
        run.storedMarker = fs::exists(ConfigFilePath()) ? StoredRunningMarker() : -1;
        if (keptDir) setenv("NOTARION_DATA_DIR", keptDir->c_str(), 1);
        else unsetenv("NOTARION_DATA_DIR");
        return run;
    }
};

TEST_F(ProgramRunTest, TheProgramOpensAScoreOfItsCommandLineShowsItAndEndsCleanly) {
    const fs::path fixture = fs::canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / "one_voice.mjp");
    const ProgramRun withScore = Run("with-score", QString::fromStdString(fixture.string()));
    ASSERT_TRUE(withScore.finished) << withScore.output.toStdString();
    EXPECT_EQ(withScore.exitCode, 0) << withScore.output.toStdString();
    EXPECT_TRUE(withScore.output.contains(QStringLiteral("notarion: window shown"))) << withScore.output.toStdString();
    EXPECT_EQ(withScore.storedMarker, 0) << "the end clears the running marker";
    ASSERT_FALSE(withScore.window.isNull()) << "no picture of the window";

    // The same start without a score shows the empty score: the score opened is what the
    // window showed.
    const ProgramRun empty = Run("empty", QString());
    ASSERT_TRUE(empty.finished) << empty.output.toStdString();
    EXPECT_EQ(empty.exitCode, 0) << empty.output.toStdString();
    ASSERT_FALSE(empty.window.isNull());
    EXPECT_EQ(empty.window.size(), withScore.window.size());
    EXPECT_NE(empty.window, withScore.window) << "the window shows the same page with and without the score";
}

}  // namespace
}  // namespace notarion
