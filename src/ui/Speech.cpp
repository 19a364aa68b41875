#include "ui/Speech.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QVoice>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <utility>
#include <vector>

namespace {

// Starting takes seconds (speech-dispatcher lists every voice of every
// synthesizer); past this the tooltip stops promising and says so.
constexpr int StartWaitMs = 10000;
// How long closing may hold the window up.
constexpr int CloseWaitMs = 500;

QString Tr(const char* text) {
    return QCoreApplication::translate("TSpeaker", text);
}

bool SpeechSwitchedOff() {
    const char* value = std::getenv("QKN_VIEWER_NO_SPEECH");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Qt says only that the connection failed: whether speech-dispatcher is
// there tells the reader which step is missing.
QString NoConnectionReason() {
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
        return Tr("No speech engine: install speech-dispatcher and espeak-ng");
    return Tr("The speech engine (speech-dispatcher) did not start");
}

bool IsSpeaking(QTextToSpeech::State state) {
    return state == QTextToSpeech::Speaking || state == QTextToSpeech::Paused;
}

// Qt starts on the system's language. The C locale of a bare system gets
// every voice variant of every language at once, the first an odd one, and a
// language without voices gets none: English then, else any that has voices.
void ChooseLanguage(QTextToSpeech& engine) {
    if (QLocale().language() != QLocale::C && !engine.availableVoices().isEmpty())
        return;
    QList<QLocale> candidates{QLocale(QLocale::English, QLocale::UnitedStates),
                              QLocale(QLocale::English)};
    candidates += engine.availableLocales();
    for (const QLocale& locale : candidates) {
        engine.setLocale(locale);
        if (!engine.availableVoices().isEmpty() && engine.locale().language() == locale.language())
            return;
    }
}

// Two synthesizers may offer a voice of the same name; one entry does.
QStringList VoiceNames(const QTextToSpeech& engine) {
    QStringList names;
    QSet<QString> seen;
    for (const QVoice& voice : engine.availableVoices()) {
        if (seen.contains(voice.name()))
            continue;
        seen.insert(voice.name());
        names += voice.name();
    }
    return names;
}

// libspeechd writes to speech-dispatcher's socket with write(): one that has
// just ended would kill the program with SIGPIPE. Blocked on this thread
// (and the one libspeechd starts from it), the write fails instead.
void BlockBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// Nothing to say, nothing to start.
class TSilentSpeaker : public TSpeaker {
public:
    explicit TSilentSpeaker(QString reason) : FReason(std::move(reason)) {}
    bool Available() const override { return false; }
    QString UnavailableReason() const override { return FReason; }
    void Say(const QString&) override {}
    void Stop() override {}
    bool Speaking() const override { return false; }
    QStringList Voices() const override { return {}; }
    void SetVoice(const QString& name) override { FVoice = name; }
    QString Voice() const override { return FVoice; }
    void SetRate(double rate) override { FRate = std::clamp(rate, -1.0, 1.0); }
    double Rate() const override { return FRate; }

private:
    QString FReason;
    QString FVoice;
    double FRate = 0;
};

} // namespace

// Owns the engine on the speech thread; every call into Qt TextToSpeech, any
// of which may wait on speech-dispatcher, is made here.
class TSpeechWorker : public QObject {
    Q_OBJECT
public:
    void Start();
    // Called on the window's thread. The text replaces any still waiting to
    // be said (empty text only stops); voice and rate apply, in the order
    // asked, before the next text is said.
    void RequestText(QString text);
    void RequestVoiceAndRate(const QString& voice, double rate);
    void Shutdown();

signals:
    // failure is empty when the engine is ready.
    void Started(const QString& failure, const QStringList& voices, const QString& voice,
                 double rate);
    void Applied(const QString& voice, double rate);
    void SpeakingChanged(bool speaking);
    void Lost();

private:
    struct TRequests {
        std::vector<std::pair<QString, double>> VoicesAndRates;
        std::optional<QString> Text;
        bool Woken = false;
    };

    QString Failure();
    void Watch();
    template <class TChange> void Request(TChange change);
    void Serve();
    void Configure(const QString& voice, double rate);

    std::unique_ptr<QTextToSpeech> FEngine;
    // Saying a long page takes the engine a while (a second for a megabyte),
    // and the reader may turn pages faster than that: each page queued in
    // turn would keep its text until the engine reached it, only to be cut
    // off at once by the next. Only the newest text waits, in here.
    QMutex FRequestsLock;
    TRequests FRequests;
};

void TSpeechWorker::Start() {
    BlockBrokenPipe();
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty()) {
        emit Started(Tr("No speech engine for Qt: install qt6-speech-speechd-plugin"), {}, {}, 0);
        return;
    }
    const QString speechd = QStringLiteral("speechd");
    FEngine = std::make_unique<QTextToSpeech>(engines.contains(speechd) ? speechd : QString());
    if (const QString failure = Failure(); !failure.isEmpty()) {
        FEngine.reset();
        emit Started(failure, {}, {}, 0);
        return;
    }
    Watch();
    emit Started({}, VoiceNames(*FEngine), FEngine->voice().name(), FEngine->rate());
}

// Why the new engine cannot speak; empty when it can.
QString TSpeechWorker::Failure() {
    if (FEngine->state() == QTextToSpeech::Error &&
        FEngine->errorReason() == QTextToSpeech::ErrorReason::Initialization)
        return NoConnectionReason();
    ChooseLanguage(*FEngine);
    if (FEngine->availableVoices().isEmpty())
        return Tr("The speech engine has no voices: install speech-dispatcher-espeak-ng");
    return {};
}

// A voice that cannot be set is a wrong choice; any other error means the
// engine has gone (speech-dispatcher ended) and will not come back.
void TSpeechWorker::Watch() {
    connect(FEngine.get(), &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { emit SpeakingChanged(IsSpeaking(state)); });
    connect(FEngine.get(), &QTextToSpeech::errorOccurred, this,
            [this](QTextToSpeech::ErrorReason reason) {
                if (reason != QTextToSpeech::ErrorReason::Configuration)
                    emit Lost();
            });
}

// One wake at a time is on its way to the speech thread, whatever the
// number of requests it finds.
template <class TChange> void TSpeechWorker::Request(TChange change) {
    {
        const QMutexLocker lock(&FRequestsLock);
        change(FRequests);
        if (std::exchange(FRequests.Woken, true))
            return;
    }
    QMetaObject::invokeMethod(this, &TSpeechWorker::Serve, Qt::QueuedConnection);
}

void TSpeechWorker::RequestText(QString text) {
    Request([&](TRequests& requests) { requests.Text = std::move(text); });
}

void TSpeechWorker::RequestVoiceAndRate(const QString& voice, double rate) {
    Request([&](TRequests& requests) { requests.VoicesAndRates.emplace_back(voice, rate); });
}

// Qt cancels what is being said only once speech-dispatcher has reported
// that it began; a text sent just before would still be said in full.
void TSpeechWorker::Serve() {
    TRequests requests;
    {
        const QMutexLocker lock(&FRequestsLock);
        requests = std::exchange(FRequests, {});
    }
    for (const auto& [voice, rate] : requests.VoicesAndRates)
        Configure(voice, rate);
    if (!requests.Text)
        return;
    FEngine->stop();
    if (!requests.Text->isEmpty())
        FEngine->say(*requests.Text);
}

void TSpeechWorker::Configure(const QString& voice, double rate) {
    FEngine->setRate(rate);
    if (FEngine->voice().name() != voice) {
        const QList<QVoice> voices = FEngine->availableVoices();
        const auto it = std::find_if(voices.begin(), voices.end(),
                                     [&](const QVoice& v) { return v.name() == voice; });
        if (it != voices.end())
            FEngine->setVoice(*it);
    }
    emit Applied(FEngine->voice().name(), FEngine->rate());
}

// Closing the engine may wait on speech-dispatcher like any other call.
void TSpeechWorker::Shutdown() {
    FEngine.reset();
    deleteLater();
    thread()->quit();
}

TTextToSpeechSpeaker::TTextToSpeechSpeaker()
    : FReason(Tr("The speech engine starts when it is first needed")),
      FReceiver(std::make_unique<QObject>()) {}

void TTextToSpeechSpeaker::Start() {
    if (FThread)
        return;
    FReason = Tr("The speech engine is starting");
    FThread = new QThread;
    FWorker = new TSpeechWorker;
    FThread->setObjectName(QStringLiteral("qkn-speech"));
    FWorker->moveToThread(FThread);
    Connect();
    FThread->start();
    Post([](TSpeechWorker& worker) { worker.Start(); });
}

void TTextToSpeechSpeaker::Connect() {
    QObject* receiver = FReceiver.get();
    QObject::connect(FWorker, &TSpeechWorker::Started, receiver,
                     [this](const QString& failure, const QStringList& voices, const QString& voice,
                            double rate) { Started(failure, voices, voice, rate); });
    QObject::connect(FWorker, &TSpeechWorker::Applied, receiver,
                     [this](const QString& voice, double rate) { Applied(voice, rate); });
    QObject::connect(FWorker, &TSpeechWorker::SpeakingChanged, receiver,
                     [this](bool speaking) { SetSpeaking(speaking); });
    QObject::connect(FWorker, &TSpeechWorker::Lost, receiver,
                     [this] { Fail(Tr("The speech engine stopped working")); });
    QTimer::singleShot(StartWaitMs, receiver, [this] {
        if (FState != TState::Starting)
            return;
        FReason = Tr("The speech engine does not answer");
        if (OnAvailabilityChanged)
            OnAvailabilityChanged();
    });
}

TTextToSpeechSpeaker::~TTextToSpeechSpeaker() {
    FReceiver.reset();
    if (!FThread)
        return;
    Post([](TSpeechWorker& worker) { worker.Shutdown(); });
    if (FThread->wait(QDeadlineTimer(CloseWaitMs))) {
        delete FThread;
        return;
    }
    // Deleting a thread that still runs aborts the program: this one goes
    // when the engine it waits on answers, if ever.
    QObject::connect(FThread, &QThread::finished, FThread, &QObject::deleteLater);
    if (FThread->isFinished())
        delete FThread;
}

void TTextToSpeechSpeaker::Post(std::function<void(TSpeechWorker&)> call) {
    QMetaObject::invokeMethod(
        FWorker, [worker = FWorker, call = std::move(call)] { call(*worker); },
        Qt::QueuedConnection);
}

QString TTextToSpeechSpeaker::UnavailableReason() const {
    return Available() ? QString() : FReason;
}

void TTextToSpeechSpeaker::Say(const QString& text) {
    if (Available())
        FWorker->RequestText(text);
}

void TTextToSpeechSpeaker::Stop() {
    Say({});
}

void TTextToSpeechSpeaker::SetVoice(const QString& name) {
    if (FState == TState::Ready && !FVoices.contains(name))
        return;
    FVoice = name;
    Configure();
}

void TTextToSpeechSpeaker::SetRate(double rate) {
    FRate = std::clamp(rate, -1.0, 1.0);
    Configure();
}

void TTextToSpeechSpeaker::Configure() {
    if (!Available())
        return;
    ++FUnanswered;
    FWorker->RequestVoiceAndRate(FVoice, FRate);
}

// The voice and rate asked for before the engine was ready are applied now.
void TTextToSpeechSpeaker::Started(const QString& failure, const QStringList& voices,
                                   const QString& voice, double rate) {
    if (!failure.isEmpty())
        return Fail(failure);
    FState = TState::Ready;
    FVoices = voices;
    if (!voices.contains(FVoice))
        FVoice = voice;
    if (FVoice != voice || FRate != rate)
        Configure();
    if (OnAvailabilityChanged)
        OnAvailabilityChanged();
}

void TTextToSpeechSpeaker::Applied(const QString& voice, double rate) {
    if (--FUnanswered > 0)
        return;
    FVoice = voice;
    FRate = rate;
}

void TTextToSpeechSpeaker::Fail(const QString& reason) {
    if (FState == TState::Failed)
        return;
    FState = TState::Failed;
    FReason = reason;
    FVoices.clear();
    SetSpeaking(false);
    if (OnAvailabilityChanged)
        OnAvailabilityChanged();
}

void TTextToSpeechSpeaker::SetSpeaking(bool speaking) {
    if (speaking == FSpeaking || (speaking && !Available()))
        return;
    FSpeaking = speaking;
    if (OnSpeakingChanged)
        OnSpeakingChanged();
}

std::unique_ptr<TSpeaker> MakeSystemSpeaker() {
    if (SpeechSwitchedOff())
        return std::make_unique<TSilentSpeaker>(
            Tr("Reading aloud is switched off (QKN_VIEWER_NO_SPEECH is set)"));
    return std::make_unique<TTextToSpeechSpeaker>();
}

#include "Speech.moc"
