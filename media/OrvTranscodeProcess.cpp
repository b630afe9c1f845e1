/*
 * Turns one audio file into a tagged MP3 by running three child programs in turn on one QProcess:
 * the encoder, then the tag tool to strip tags, then the tag tool to set the album. m_step names
 * the running step, and process_finished moves on after each clean exit. A crash, a non-zero exit,
 * a failed start or the single-shot timer firing ends the chain in finish, which returns to Idle,
 * removes the output on failure and emits transcode_finished. cancel ends the chain with no
 * signal.
 */
#include "OrvTranscodeProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcOrvTranscode, "orv.media.transcode", QtWarningMsg)

constexpr char OrvTranscodeProcess::kAlbum[];

namespace {
// lame prints a progress line many times a second; only the end is worth showing.
constexpr int kTailBytes = 2048;
} // namespace

OrvTranscodeProcess::OrvTranscodeProcess(QObject *parent)
    : QObject(parent), m_process(new QProcess(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("OrvTranscodeProcess"));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_timer->setSingleShot(true);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &OrvTranscodeProcess::process_finished);
    connect(m_process, &QProcess::errorOccurred, this, &OrvTranscodeProcess::onProcessError);
    // Keeps only the newest kTailBytes: with 1500 bytes held and 1000 more read, the first 452 of
    // the 2500 are dropped.
    connect(m_process, &QProcess::readyRead, this, [this] {
        m_outputTail += m_process->readAll();
        if (m_outputTail.size() > kTailBytes)
            m_outputTail = m_outputTail.right(kTailBytes);
    });
    connect(m_timer, &QTimer::timeout, this, &OrvTranscodeProcess::onTimeout);
}

OrvTranscodeProcess::~OrvTranscodeProcess()
{
    if (m_step != Idle)
        cancel();
}

void OrvTranscodeProcess::setTimeouts(int encoderMs, int tagMs)
{
    m_encoderTimeoutMs = encoderMs;
    m_tagTimeoutMs = tagMs;
}

QString OrvTranscodeProcess::outputPathFor(const QString &tempDir, const QString &sourcePath)
{
    // For tempDir "/tmp" and source "/rec/Talk.WAV" the result is "/tmp/Talk.mp3"; a source such
    // as "a.flac" keeps its name, giving "/tmp/a.flac".
    QString base = QFileInfo(sourcePath).fileName();
    if (base.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        base = base.left(base.size() - 4) + QLatin1String(".mp3");
    QString dir = tempDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + base;
}

QStringList OrvTranscodeProcess::encoderArguments(const QString &in, const QString &out)
{
    return {QStringLiteral("-m"),
            QStringLiteral("m"),
            QStringLiteral("--cbr"),
            QStringLiteral("-b"),
            QStringLiteral("96"),
            QStringLiteral("--resample"),
            QStringLiteral("44.1"),
            in,
            out};
}

bool OrvTranscodeProcess::start(const QString &sourcePath, const QString &outputPath)
{
    // Only one chain may run at a time; a program that cannot even be launched is still reported
    // through transcode_finished, not through this return value.
    if (m_step != Idle) {
        m_error = QStringLiteral("a transcoding is already running");
        return false;
    }
    // Needed before the removal below, which would otherwise delete the source itself; only the
    // absolute path texts are compared.
    if (QFileInfo(sourcePath).absoluteFilePath() == QFileInfo(outputPath).absoluteFilePath()) {
        m_error = QStringLiteral("source and output are the same file: %1").arg(sourcePath);
        return false;
    }
    m_output = outputPath;
    m_error.clear();
    QFile::remove(outputPath); // a left-over of an earlier run must not pass for our result
    runStep(Encoding, m_encoder, encoderArguments(sourcePath, outputPath), m_encoderTimeoutMs);
    return true;
}

void OrvTranscodeProcess::runStep(Step step, const QString &program, const QStringList &args,
                                  int timeoutMs)
{
    // m_step is set before the process starts so every handler knows which step a result belongs
    // to, and the tail is cleared so an error quotes only this program.
    m_step = step;
    m_outputTail.clear();
    qCInfo(lcOrvTranscode) << program << args;
    m_timer->start(timeoutMs);
    m_process->start(program, args, QIODevice::ReadOnly);
}

QString OrvTranscodeProcess::stepProgram() const
{
    // Any step but Encoding, Idle included, maps to the tag tool, so callers read this before
    // m_step goes back to Idle.
    return m_step == Encoding ? m_encoder : m_tagger;
}

void OrvTranscodeProcess::process_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_step == Idle)
        return;
    m_timer->stop();
    if (exitStatus != QProcess::NormalExit || exitCode != 0) {
        // Keeps at most the last 300 characters of the trimmed output; exit code 2 from id3 with
        // no output gives "id3 failed with exit code 2".
        const QString tail = QString::fromLocal8Bit(m_outputTail).trimmed().right(300);
        finish(false, exitStatus != QProcess::NormalExit
                          ? QStringLiteral("%1 crashed").arg(stepProgram())
                          : QStringLiteral("%1 failed with exit code %2%3")
                                .arg(stepProgram())
                                .arg(exitCode)
                                .arg(tail.isEmpty() ? QString() : QStringLiteral(": ") + tail));
        return;
    }
    switch (m_step) {
    case Encoding:
        if (!QFileInfo(m_output).isFile()) {
            finish(false, QStringLiteral("%1 wrote no output file %2").arg(m_encoder, m_output));
            return;
        }
        // Tags are removed with -d first, and only after that exits cleanly is the album set with
        // -A.
        runStep(Untagging, m_tagger, {QStringLiteral("-d"), m_output}, m_tagTimeoutMs);
        break;
    case Untagging:
        runStep(Tagging, m_tagger, {QStringLiteral("-A"), QString::fromLatin1(kAlbum), m_output},
                m_tagTimeoutMs);
        break;
    case Tagging: finish(true, QString()); break;
    case Idle: break;
    }
}

void OrvTranscodeProcess::onProcessError(QProcess::ProcessError error)
{
    // Other errors end in finished(), which reports them with the exit code.
    if (m_step == Idle || error != QProcess::FailedToStart)
        return;
    m_timer->stop();
    finish(false,
           QStringLiteral("cannot start %1: %2").arg(stepProgram(), m_process->errorString()));
}

void OrvTranscodeProcess::onTimeout()
{
    if (m_step == Idle)
        return;
    const QString program = stepProgram();
    const int limit = m_step == Encoding ? m_encoderTimeoutMs : m_tagTimeoutMs;
    m_step = Idle; // the finished() of the kill below is not a result
    m_process->kill();
    m_process->waitForFinished(3000);
    // With the default limits this reads "600 s" for the encoder and "15 s" for the tag tool.
    finish(false, QStringLiteral("%1 did not finish within %2 s").arg(program).arg(limit / 1000.0));
}

void OrvTranscodeProcess::finish(bool ok, const QString &error)
{
    // m_error is replaced on success too, becoming empty; the output path is emitted either way
    // and names a removed file after a failure.
    m_step = Idle;
    m_error = error;
    if (!ok) {
        qCWarning(lcOrvTranscode) << error;
        QFile::remove(m_output);
    }
    emit transcode_finished(ok, m_output);
}

void OrvTranscodeProcess::cancel()
{
    m_timer->stop();
    // Only an unfinished chain has output to remove; after a completed run the finished file stays
    // in place.
    const bool running = m_step != Idle;
    m_step = Idle;
    if (running && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    if (running)
        QFile::remove(m_output);
}
