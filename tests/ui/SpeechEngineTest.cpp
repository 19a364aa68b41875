// Read Aloud's engine for real: Qt TextToSpeech over speech-dispatcher and
// espeak-ng. The test starts a speech-dispatcher of its own, on a socket of
// its own, that writes its sound to ALSA's "null" device: CI runs as root in
// a bare root without a sound card, PulseAudio or a session, where the
// system's configuration (PulseAudio) would leave every message unfinished
// and the server stuck for good.
#include "EnvVar.h"
#include "HeapInUse.h"
#include "NeedsTool.h"
#include "ui/Speech.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Starting lists every voice (seconds), far longer under AddressSanitizer.
constexpr int EngineWaitMs = 90000;
// Long past a page: minutes of synthesis even into the null device.
const QString LongText = [] {
    QString text;
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("This is sentence number %1 of a very long page. ").arg(i);
    return text;
}();

QString SpeechdPlugin() {
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) +
           QStringLiteral("/texttospeech/libqtexttospeech_speechd.so");
}

const char* const EspeakModule = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng";

// Where Debian keeps espeak-ng's data (a multiarch folder); empty if nowhere.
QString EspeakData() {
    QStringList places{QStringLiteral("/usr/share/espeak-ng-data")};
    for (const QString& dir : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs))
        places += QStringLiteral("/usr/lib/") + dir + QStringLiteral("/espeak-ng-data");
    for (const QString& place : places)
        if (QFile::exists(place + QStringLiteral("/phontab")))
            return place;
    return {};
}

// espeak-ng's data without its voice variants, for ESPEAK_DATA_PATH: every
// language is listed once instead of 37 times, and libspeechd reads that list
// in time quadratic in its length (seconds; under AddressSanitizer, minutes).
bool LinkDataWithoutVariants(const QString& data, const QString& parent) {
    const QString into = parent + QStringLiteral("/espeak-ng-data");
    if (!QDir().mkpath(into))
        return false;
    for (const QFileInfo& entry : QDir(data).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.fileName() != QStringLiteral("voices") &&
            !QFile::link(entry.filePath(), into + '/' + entry.fileName()))
            return false;
    return true;
}

// The threads of this process: the speech thread of a speaker that was left
// waiting on its engine is gone only once this is back where it was.
int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

bool ThreadsBackTo(int count) {
    return QTest::qWaitFor([&] { return ThreadCount() <= count; }, EngineWaitMs);
}

// Whether the speaker's own thread runs in this process.
bool SpeechThreadRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        QFile comm(QString::fromStdString((task.path() / "comm").string()));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "qkn-speech")
            return true;
    }
    return false;
}

std::string S(const QString& s) {
    return s.toStdString();
}

// speech-dispatcher with espeak-ng alone (starting the others only costs
// time) and its languages without their variants, the null sound device,
// and every file in a folder of its own.
class TTestDispatcher {
public:
    ~TTestDispatcher() { Kill(); }

    // False, with what went wrong, when it did not start listening.
    bool Start(std::string& problem) {
        if (!WriteConfig() ||
            !LinkDataWithoutVariants(EspeakData(), FDir.filePath(QStringLiteral("espeak")))) {
            problem = "cannot write " + S(FDir.path());
            return false;
        }
        Configure();
        FProcess.start();
        if (!FProcess.waitForStarted()) {
            problem = "speech-dispatcher did not start: " + S(FProcess.errorString());
            return false;
        }
        FGroup = static_cast<pid_t>(FProcess.processId());
        const bool listening = QTest::qWaitFor(
            [&] { return QFile::exists(Socket()) || FProcess.state() != QProcess::Running; },
            EngineWaitMs);
        if (!listening || !QFile::exists(Socket()))
            problem = "speech-dispatcher is not listening; its log:\n" + Log();
        return problem.empty();
    }

    // Ends the server and its synthesizers at once, as a crash would.
    void Kill() {
        if (FGroup > 0)
            ::kill(-FGroup, SIGKILL);
        FProcess.waitForFinished(10000);
        FGroup = 0;
    }

    QString Address() const { return QStringLiteral("unix_socket:") + Socket(); }
    std::string Log() const {
        QFile log(FDir.filePath(QStringLiteral("server.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll().right(4000).toStdString()
                                             : std::string("(none)");
    }

private:
    QString Socket() const { return FDir.filePath(QStringLiteral("speechd.sock")); }

    bool WriteConfig() {
        QDir().mkpath(FDir.filePath(QStringLiteral("conf")));
        QFile config(FDir.filePath(QStringLiteral("conf/speechd.conf")));
        return config.open(QIODevice::WriteOnly) &&
               config.write("AudioOutputMethod \"alsa\"\n"
                            "AudioALSADevice \"null\"\n"
                            "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                            "DefaultModule espeak-ng\n") > 0;
    }

    // In a session of its own, so that Kill() reaches the synthesizers too,
    // and with the user's folders out of reach.
    void Configure() {
        const QString dir = FDir.path();
        FProcess.setProgram(QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")));
        FProcess.setArguments({"--run-single", "--timeout", "0", "--log-level", "2",
                               "--communication-method", "unix_socket", "--socket-path", Socket(),
                               "--config-dir", dir + "/conf", "--pid-file", dir + "/speechd.pid",
                               "--log-dir", dir});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            env.insert(QString::fromLatin1(name), dir);
        env.insert(QStringLiteral("ESPEAK_DATA_PATH"), dir + "/espeak");
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.setStandardOutputFile(dir + "/server.log");
        FProcess.setChildProcessModifier([] { ::setsid(); });
    }

    QTemporaryDir FDir;
    QProcess FProcess;
    pid_t FGroup = 0;
};

// What a speaker reported, in order.
struct TReports {
    explicit TReports(TSpeaker& speaker) : Speaker(speaker) {
        speaker.OnAvailabilityChanged = [this] { ++AvailabilityChanges; };
        speaker.OnSpeakingChanged = [this] { Speaking.push_back(Speaker.Speaking()); };
    }
    ~TReports() {
        Speaker.OnAvailabilityChanged = nullptr;
        Speaker.OnSpeakingChanged = nullptr;
    }
    TReports(const TReports&) = delete;
    TReports& operator=(const TReports&) = delete;

    TSpeaker& Speaker;
    int AvailabilityChanges = 0;
    std::vector<bool> Speaking;
};

// Every speaker below talks to the test's own server, never to one of the
// user's, and none may start one of the system's.
class SpeechEngine : public testing::Test {
protected:
    void SetUp() override {
        QKN_NEEDS(QFile::exists(SpeechdPlugin()),
                  "Qt's speech-dispatcher engine (qt6-speech-speechd-plugin)");
        QKN_NEEDS(!QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty(),
                  "speech-dispatcher");
        QKN_NEEDS(QFile::exists(QString::fromLatin1(EspeakModule)) && !EspeakData().isEmpty(),
                  "espeak-ng for speech-dispatcher (speech-dispatcher-espeak-ng)");
        std::string problem;
        ASSERT_TRUE(Dispatcher.Start(problem)) << problem;
        Address = std::make_unique<TEnvVar>("SPEECHD_ADDRESS", S(Dispatcher.Address()).c_str());
    }

    // Null, after a failure, when the engine did not become ready.
    std::unique_ptr<TTextToSpeechSpeaker> ReadySpeaker() {
        auto speaker = std::make_unique<TTextToSpeechSpeaker>();
        WaitReady(*speaker);
        return speaker->Available() ? std::move(speaker) : nullptr;
    }

    // Only the engine tells whether it will still start: under AddressSanitizer
    // it takes longer than the speaker's own patience, and says so.
    void WaitReady(TSpeaker& speaker) {
        speaker.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return speaker.Available(); }, EngineWaitMs))
            << S(speaker.UnavailableReason()) << "\nspeech-dispatcher's log:\n"
            << Dispatcher.Log();
    }

    // Says the text and waits until it is said: by then the engine has also
    // answered every request made before.
    void SayAll(TSpeaker& speaker, const QString& text) {
        TReports reports(speaker);
        speaker.Say(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.Speaking.size() >= 2; }, EngineWaitMs))
            << "speaking: " << reports.Speaking.size() << " changes";
        EXPECT_EQ(reports.Speaking, (std::vector<bool>{true, false}));
    }

    TTestDispatcher Dispatcher;
    std::unique_ptr<TEnvVar> Address;
    TEnvVar NoAutospawn{"SPEECHD_CMD", "/bin/false"};
};

TEST_F(SpeechEngine, StartsWithVoicesAndSpeaksToTheEnd) {
    TTextToSpeechSpeaker speaker;
    TReports reports(speaker);
    EXPECT_FALSE(speaker.Available());
    EXPECT_FALSE(speaker.UnavailableReason().isEmpty());
    ASSERT_NO_FATAL_FAILURE(WaitReady(speaker));
    EXPECT_EQ(reports.AvailabilityChanges, 1);
    EXPECT_TRUE(speaker.UnavailableReason().isEmpty());
    const QStringList voices = speaker.Voices();
    ASSERT_FALSE(voices.isEmpty());
    EXPECT_TRUE(voices.contains(speaker.Voice())) << S(speaker.Voice());
    EXPECT_EQ(voices.size(), QSet<QString>(voices.begin(), voices.end()).size());
    SayAll(speaker, QStringLiteral("You stand at the edge of a dark forest."));
}

// What cuts a long text short: nothing of it may be left to say afterwards,
// not even when the engine has not begun it yet (pages turned quickly).
TEST_F(SpeechEngine, StopAndNewTextCutALongTextShort) {
    struct TCut {
        const char* Name;
        bool Begun;
        void (*Cut)(TSpeaker&);
        // Empty: any changes that end at rest.
        std::vector<bool> Speaking;
    };
    const auto stop = [](TSpeaker& s) { s.Stop(); };
    const auto sayNothing = [](TSpeaker& s) { s.Say({}); };
    const auto sayShort = [](TSpeaker& s) { s.Say(QStringLiteral("Short.")); };
    const TCut cuts[] = {
        {"Stop", true, stop, {true, false}},
        {"empty text", true, sayNothing, {true, false}},
        {"new text", true, sayShort, {true, false, true, false}},
        {"new text before the first began", false, sayShort, {}},
    };
    const auto speaker = ReadySpeaker();
    ASSERT_TRUE(speaker);
    for (const TCut& cut : cuts) {
        SCOPED_TRACE(cut.Name);
        TReports reports(*speaker);
        speaker->Say(LongText);
        if (cut.Begun) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return speaker->Speaking(); }, EngineWaitMs));
        }
        cut.Cut(*speaker);
        const auto done = [&] {
            if (!cut.Speaking.empty())
                return reports.Speaking == cut.Speaking;
            return !reports.Speaking.empty() && !reports.Speaking.back();
        };
        EXPECT_TRUE(QTest::qWaitFor(done, 30000)) << reports.Speaking.size() << " changes";
        EXPECT_FALSE(speaker->Speaking());
    }
}

// The window asks for the remembered voice and rate before the engine is
// ready; the engine's own answers are what the speaker reports afterwards.
TEST_F(SpeechEngine, TakesTheVoiceAndRateAskedFor) {
    QString wanted;
    {
        const auto probe = ReadySpeaker();
        ASSERT_TRUE(probe);
        ASSERT_GE(probe->Voices().size(), 2);
        wanted = probe->Voices().last() != probe->Voice() ? probe->Voices().last()
                                                          : probe->Voices().first();
    }
    TTextToSpeechSpeaker speaker;
    speaker.SetVoice(wanted);
    speaker.SetRate(0.5);
    EXPECT_EQ(speaker.Voice(), wanted);
    ASSERT_NO_FATAL_FAILURE(WaitReady(speaker));
    SayAll(speaker, QStringLiteral("Ready."));
    EXPECT_EQ(speaker.Voice(), wanted);
    EXPECT_DOUBLE_EQ(speaker.Rate(), 0.5);

    const struct { double Asked, Kept; } rates[] = {{-0.25, -0.25}, {3, 1}, {-3, -1}, {0, 0}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.Asked);
        speaker.SetRate(rate.Asked);
        SayAll(speaker, QStringLiteral("Rate."));
        EXPECT_NEAR(speaker.Rate(), rate.Kept, 0.01);
    }
    speaker.SetVoice(QStringLiteral("No such voice"));
    SayAll(speaker, QStringLiteral("Voice."));
    EXPECT_EQ(speaker.Voice(), wanted);
}

// Pages turned faster than the engine says them: each one replaces the last
// that waits, so that only the newest text is kept (and said), not every page
// shown until the engine has gone through them all.
TEST_F(SpeechEngine, KeepsOnlyTheNewestOfTextsSentFasterThanItSpeaks) {
    constexpr int Pages = 24;
    const QString base = LongText.repeated(10);
    const std::size_t pageBytes = base.size() * sizeof(QChar);
    const auto speaker = ReadySpeaker();
    ASSERT_TRUE(speaker);
    SayAll(*speaker, QStringLiteral("Ready."));
    const std::size_t before = HeapInUse();
    const auto growth = [&] {
        const std::size_t now = HeapInUse();
        return now > before ? now - before : 0;
    };

    for (int page = 0; page < Pages; ++page)
        speaker->Say(base + QString::number(page));
    // One text being said (with the engine's copies of it) and one waiting.
    EXPECT_LT(growth(), 5 * pageBytes) << Pages << " pages of " << pageBytes << " bytes";

    speaker->Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return growth() < pageBytes / 2; }, EngineWaitMs))
        << growth() << " bytes kept";
}

TEST_F(SpeechEngine, GoesUnavailableWhenTheServerDies) {
    const auto speaker = ReadySpeaker();
    ASSERT_TRUE(speaker);
    TReports reports(*speaker);
    speaker->Say(LongText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker->Speaking(); }, EngineWaitMs));
    Dispatcher.Kill();
    speaker->Say(QStringLiteral("Is anyone there?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !speaker->Available(); }, EngineWaitMs));
    EXPECT_FALSE(speaker->UnavailableReason().isEmpty());
    EXPECT_EQ(reports.AvailabilityChanges, 1);
    EXPECT_FALSE(speaker->Speaking());
    speaker->Say(QStringLiteral("Still there?"));
    speaker->Stop();
}

// A socket that takes connections and never answers.
class TSilentServer {
public:
    explicit TSilentServer(const QString& path)
        : FListener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (FListener < 0 || name.size() >= static_cast<int>(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, name.constData(), name.size());
        FListening =
            ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(FListener, 4) == 0;
    }
    ~TSilentServer() { Close(); }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    bool Listening() const { return FListening; }
    // True once a client has connected, without waiting.
    bool Accept() {
        if (FClient < 0)
            FClient = ::accept4(FListener, nullptr, nullptr, SOCK_NONBLOCK);
        return FClient >= 0;
    }
    // The client reads the end of the stream.
    void Close() {
        for (int* fd : {&FClient, &FListener})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

private:
    int FListener;
    int FClient = -1;
    bool FListening = false;
};

// The engine pointed at a silent server in a folder of its own, and nothing
// started besides it.
struct TSilentSetup {
    QTemporaryDir Dir;
    QString Socket = Dir.filePath(QStringLiteral("speechd.sock"));
    TSilentServer Server{Socket};
    TEnvVar Address{"SPEECHD_ADDRESS", S("unix_socket:" + Socket).c_str()};
    TEnvVar NoAutospawn{"SPEECHD_CMD", "/bin/false"};
};

// A speech-dispatcher that takes the connection and never answers, as one
// does whose sound output is stuck: neither the window's start nor its close
// may wait for it, and the thread left waiting ends once it gets an answer.
class SpeechEngineUnanswered : public testing::Test {
protected:
    void SetUp() override {
        QKN_NEEDS(QFile::exists(SpeechdPlugin()),
                  "Qt's speech-dispatcher engine (qt6-speech-speechd-plugin)");
        ASSERT_TRUE(Server.Listening()) << S(Setup.Socket);
    }

    TSilentSetup Setup;
    TSilentServer& Server = Setup.Server;
    const int Threads = ThreadCount();
};

TEST_F(SpeechEngineUnanswered, NeitherStartNorCloseWaits) {
    auto speaker = std::make_unique<TTextToSpeechSpeaker>();
    speaker->Start();
    {
        TReports reports(*speaker);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server.Accept(); }, EngineWaitMs));
        const QString starting = speaker->UnavailableReason();
        EXPECT_FALSE(starting.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.AvailabilityChanges > 0; }, 30000));
        EXPECT_FALSE(speaker->Available());
        EXPECT_NE(speaker->UnavailableReason(), starting);
        speaker->Say(QStringLiteral("Nobody listens."));
    }
    speaker.reset();

    Server.Close();
    EXPECT_TRUE(ThreadsBackTo(Threads)) << ThreadCount() << " threads, " << Threads << " before";
}

// A speaker nobody has started yet is a few fields: it connects to nothing,
// runs no thread, and so its end waits for none. Started, it connects.
TEST_F(SpeechEngineUnanswered, NothingRunsBeforeStart) {
    {
        TTextToSpeechSpeaker speaker;
        speaker.SetVoice(QStringLiteral("alto"));
        speaker.SetRate(0.5);
        speaker.Say(QStringLiteral("Nobody asked."));
        QCoreApplication::processEvents();
        EXPECT_FALSE(speaker.Started());
        EXPECT_FALSE(speaker.Available());
        EXPECT_FALSE(speaker.UnavailableReason().isEmpty());
        EXPECT_TRUE(speaker.Voices().isEmpty());
        EXPECT_EQ(speaker.Voice(), "alto");
        EXPECT_FALSE(SpeechThreadRuns());
    }
    EXPECT_FALSE(Server.Accept());

    auto speaker = std::make_unique<TTextToSpeechSpeaker>();
    const QString before = speaker->UnavailableReason();
    speaker->Start();
    speaker->Start();
    EXPECT_TRUE(speaker->Started());
    // The thread takes its name once it runs.
    EXPECT_TRUE(QTest::qWaitFor(SpeechThreadRuns, EngineWaitMs));
    EXPECT_NE(speaker->UnavailableReason(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.Accept(); }, EngineWaitMs));
    speaker.reset();
    Server.Close();
    EXPECT_TRUE(ThreadsBackTo(Threads));
}

// QKN_VIEWER_NO_SPEECH as QKN_VIEWER_NO_SETTINGS reads it: set, not empty and
// not "0". Switched off, not even a connection is tried.
TEST(SpeechSwitch, OffMeansNoEngineAtAll) {
    QKN_NEEDS(QFile::exists(SpeechdPlugin()),
              "Qt's speech-dispatcher engine (qt6-speech-speechd-plugin)");
    const struct {
        const char* Value;
        bool Off;
    } rows[] = {{"1", true}, {"yes", true}, {"0", false}, {"", false}, {nullptr, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Value ? row.Value : "(unset)");
        TSilentSetup setup;
        TSilentServer& server = setup.Server;
        ASSERT_TRUE(server.Listening()) << S(setup.Socket);
        const TEnvVar off("QKN_VIEWER_NO_SPEECH", row.Value);
        const int threads = ThreadCount();

        auto speaker = MakeSystemSpeaker();
        speaker->Start();
        EXPECT_FALSE(speaker->Available());
        if (row.Off) {
            EXPECT_TRUE(
                speaker->UnavailableReason().contains(QLatin1String("QKN_VIEWER_NO_SPEECH")))
                << S(speaker->UnavailableReason());
            speaker->Say(QStringLiteral("Nothing."));
            speaker->SetRate(2);
            EXPECT_DOUBLE_EQ(speaker->Rate(), 1);
            EXPECT_TRUE(speaker->Voices().isEmpty());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.Accept(); }, EngineWaitMs));
            server.Close();
        }
        speaker.reset();
        // An engine started against the switch would still wait on the server.
        EXPECT_TRUE(ThreadsBackTo(threads));
        EXPECT_FALSE(row.Off && server.Accept());
    }
}

} // namespace
