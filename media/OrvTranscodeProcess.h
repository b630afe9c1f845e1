#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class QTimer;

// Turns one audio file into a 96 kbit/s mono MP3 and retags it: the encoder first, then the tag
// tool removes the tags and sets the album. Each step runs asynchronously with its own time-out,
// so a missing, stuck or failing program ends as a failed transcoding with a readable reason.
class OrvTranscodeProcess : public QObject
{
    Q_OBJECT
public:
    static constexpr char kAlbum[] = "OrvDB System";

    explicit OrvTranscodeProcess(QObject *parent = nullptr);
    ~OrvTranscodeProcess() override;

    // "<tempDir>/<base name of source>", with a final ".wav" (any case) turned into ".mp3".
    static QString outputPathFor(const QString &tempDir, const QString &sourcePath);

    // Program names or paths; PATH is searched for bare names.
    void setEncoderProgram(const QString &program) { m_encoder = program; }
    void setTagProgram(const QString &program) { m_tagger = program; }
    // The encoder's limit grows with long recordings; the tag tool only touches a few bytes.
    void setTimeouts(int encoderMs, int tagMs);

    static QStringList encoderArguments(const QString &in, const QString &out);

    // Starts the work; transcode_finished follows exactly once unless cancel() comes first.
    bool start(const QString &sourcePath, const QString &outputPath);
    // Stops whatever runs and removes the unfinished output; no signal follows.
    void cancel();

    bool isRunning() const { return m_step != Idle; }
    QString outputPath() const { return m_output; }
    QString errorString() const { return m_error; }

signals:
    void transcode_finished(bool ret, QString fname);

public slots:
    void process_finished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    enum Step { Idle, Encoding, Untagging, Tagging };

    void runStep(Step step, const QString &program, const QStringList &args, int timeoutMs);
    void finish(bool ok, const QString &error);
    void onProcessError(QProcess::ProcessError error);
    void onTimeout();
    QString stepProgram() const;

    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    QString m_encoder = QStringLiteral("lame");
    QString m_tagger = QStringLiteral("id3");
    int m_encoderTimeoutMs = 10 * 60 * 1000;
    int m_tagTimeoutMs = 15 * 1000;
    Step m_step = Idle;
    QString m_output;
    QString m_error;
    QByteArray m_outputTail; // last lines the program printed, for the error text
};
