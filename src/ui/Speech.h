#pragma once
// Reading aloud. The window speaks through TSpeaker, so that its tests can
// record what would be said; TTextToSpeechSpeaker is the real one, over Qt
// TextToSpeech (on Linux: speech-dispatcher).
//
// No call here waits for the engine: speech-dispatcher answers its first
// question only once it has started its synthesizers and listed all their
// voices (seconds), and one whose audio output is stuck never answers again.
// So the engine lives on a thread of its own, a speaker starts unavailable
// and OnAvailabilityChanged tells when it is ready, or why it will not be.
// Listing the voices costs about a second of work: nothing of the engine
// runs until something first needs it (Start).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QThread;
class TSpeechWorker;

class TSpeaker {
public:
    virtual ~TSpeaker() = default;

    // Starts the engine, once; a speaker without one has nothing to start.
    virtual void Start() {}
    // Whether Start was called: before, the speaker is unavailable only
    // because nothing has asked for it yet.
    virtual bool Started() const { return true; }
    // False before Start and while the engine starts, and for good once it
    // has failed.
    virtual bool Available() const = 0;
    // Why not, in a sentence fit for a tooltip; empty while available.
    virtual QString UnavailableReason() const = 0;
    // Replaces whatever is being said; empty text only stops. Ignored while
    // unavailable.
    virtual void Say(const QString& text) = 0;
    virtual void Stop() = 0;
    // As the engine reports it: from the start of what was said until it is
    // finished or stopped.
    virtual bool Speaking() const = 0;
    // The names of the voices for the speaker's language, each once.
    virtual QStringList Voices() const = 0;
    // A name the engine does not know leaves the voice as it is. Before the
    // engine is ready the name is kept, and tried once it is.
    virtual void SetVoice(const QString& name) = 0;
    // The voice in use; before the engine is ready (or without one), the
    // one last asked for.
    virtual QString Voice() const = 0;
    // -1 slowest, 0 normal, 1 fastest (Qt's scale); clamped to that.
    virtual void SetRate(double rate) = 0;
    virtual double Rate() const = 0;

    // Called on the speaker's thread when Available() or UnavailableReason()
    // changes, and when Speaking() changes.
    std::function<void()> OnAvailabilityChanged;
    std::function<void()> OnSpeakingChanged;
};

class TTextToSpeechSpeaker : public TSpeaker {
public:
    // Starts nothing yet. Needs a running Qt application on this thread.
    TTextToSpeechSpeaker();
    // Once started, waits a fraction of a second for the engine to close; one
    // that does not answer is left to finish on its thread.
    ~TTextToSpeechSpeaker() override;
    TTextToSpeechSpeaker(const TTextToSpeechSpeaker&) = delete;
    TTextToSpeechSpeaker& operator=(const TTextToSpeechSpeaker&) = delete;

    // Qt's "speechd" engine where there is one, else Qt's default, on a
    // thread of its own.
    void Start() override;
    bool Started() const override { return FThread != nullptr; }
    bool Available() const override { return FState == TState::Ready; }
    QString UnavailableReason() const override;
    void Say(const QString& text) override;
    void Stop() override;
    bool Speaking() const override { return FSpeaking; }
    QStringList Voices() const override { return FVoices; }
    void SetVoice(const QString& name) override;
    QString Voice() const override { return FVoice; }
    void SetRate(double rate) override;
    double Rate() const override { return FRate; }

private:
    enum class TState { Starting, Ready, Failed };

    void Connect();
    void Started(const QString& failure, const QStringList& voices, const QString& voice,
                 double rate);
    void Applied(const QString& voice, double rate);
    void Fail(const QString& reason);
    void SetSpeaking(bool speaking);
    void Configure();
    void Post(std::function<void(TSpeechWorker&)> call);

    TState FState = TState::Starting;
    QString FReason;
    QStringList FVoices;
    QString FVoice;
    double FRate = 0;
    bool FSpeaking = false;
    // Voice and rate changes sent and not yet answered: until then the
    // answers describe an older request.
    int FUnanswered = 0;
    // Receives the engine's reports on this thread; gone, it drops them.
    std::unique_ptr<QObject> FReceiver;
    // Both null until Start.
    QThread* FThread = nullptr;
    TSpeechWorker* FWorker = nullptr;
};

// The speaker of this system; with QKN_VIEWER_NO_SPEECH=1 in the environment
// (tests, kiosks) one that is never available and never starts an engine.
std::unique_ptr<TSpeaker> MakeSystemSpeaker();
