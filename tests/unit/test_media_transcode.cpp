// Transcoding with the real encoder and tag tool, and every way a step can fail.
#include "OrvTranscodeProcess.h"

#include "../common/QtTestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A 16-bit mono PCM WAV with a 440 Hz tone.
void writeSineWav(const QString &path, int sampleRate = 8000, double seconds = 0.5)
{
    // At the defaults, 0.5 s at 8,000 Hz gives 4,000 samples, which is 8,000 PCM bytes. The RIFF
    // size is 36 + 8,000, the byte rate is rate × 2 and the block align is 2, all for 16-bit mono.
    const int samples = int(sampleRate * seconds);
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        // An amplitude of 12,000 keeps every sample well inside the qint16 range.
        const qint16 v = qint16(12000 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
        qToLittleEndian<qint16>(v, pcm.data() + 2 * i);
    }
    QByteArray h(44, '\0');
    char *p = h.data();
    std::memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20); // PCM
    qToLittleEndian<quint16>(1, p + 22); // mono
    qToLittleEndian<quint32>(quint32(sampleRate), p + 24);
    qToLittleEndian<quint32>(quint32(sampleRate * 2), p + 28);
    qToLittleEndian<quint16>(2, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), p + 40);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(h + pcm);
}

// The script is made executable for its owner only, to stand in for the encoder or the tag tool.
// With the fixed encoder command line, "$8" is the input and "$9" the output, so `cp "$8" "$9"`
// acts as an encoder that succeeds.
void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct Outcome
{
    bool finished = false;
    bool ok = false;
    QString fname;
    qint64 ms = 0;
};

// The slot is connected before `start`, so an early finish is not missed. If `start` refuses, the
// returned `Outcome` has `finished` false. Otherwise events are processed until the signal arrives
// or `limitMs` runs out, and the elapsed time is recorded.
Outcome runToEnd(OrvTranscodeProcess &t, const QString &in, const QString &out, int limitMs)
{
    Outcome o;
    QObject::connect(&t, &OrvTranscodeProcess::transcode_finished, [&o](bool ok, QString f) {
        o.finished = true;
        o.ok = ok;
        o.fname = f;
    });
    QElapsedTimer timer;
    timer.start();
    if (!t.start(in, out))
        return o;
    orvtest::processUntil([&o] { return o.finished; }, limitMs);
    o.ms = timer.elapsed();
    return o;
}

// Only a .wav extension, in either case, becomes .mp3, and every other name is kept whole. The
// directory is joined with exactly one slash whether or not it ends in one, so "/t" gives
// "/t/b.mp3".
TEST(MediaTranscode, OutputPathKeepsTheBaseNameAndTurnsWavIntoMp3)
{
    const struct
    {
        const char *source;
        const char *output;
    } cases[] = {
        {"/home/op/rec/Morning.wav", "./temp_mp3/Morning.mp3"},
        {"/home/op/rec/LOUD.WAV", "./temp_mp3/LOUD.mp3"},
        {"/home/op/rec/song.mp3", "./temp_mp3/song.mp3"},
        {"/home/op/rec/notes.wav.txt", "./temp_mp3/notes.wav.txt"},
        {"plain", "./temp_mp3/plain"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvTranscodeProcess::outputPathFor("./temp_mp3/", c.source), c.output)
            << c.source;
    EXPECT_EQ(OrvTranscodeProcess::outputPathFor("/t", "/a/b.wav"), "/t/b.mp3");
}

TEST(MediaTranscode, EncoderArgumentsAreTheFixedCommandLine)
{
    const QStringList expected = {"-m",         "m",    "--cbr",         "-b",        "96",
                                  "--resample", "44.1", "/in dir/a.wav", "/out/a.mp3"};
    // The path with a space must stay one list element, so no shell splits it.
    EXPECT_EQ(OrvTranscodeProcess::encoderArguments("/in dir/a.wav", "/out/a.mp3"), expected);
}

// Needs the real encoder and tag tool on PATH, and allows them 30 s.
TEST(MediaTranscode, RealToolsMakeATaggedMonoMp3)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("tone with space.wav");
    writeSineWav(wav);
    const QString mp3 = OrvTranscodeProcess::outputPathFor(dir.path(), wav);
    OrvTranscodeProcess t;
    EXPECT_EQ(t.objectName(), "OrvTranscodeProcess");
    const Outcome o = runToEnd(t, wav, mp3, 30000);
    ASSERT_TRUE(o.finished);
    ASSERT_TRUE(o.ok) << t.errorString().toStdString();
    EXPECT_EQ(o.fname, mp3);

    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 128 + 4);
    // An MPEG audio frame header: sync bits, MPEG-1 layer III, 96 kbit/s, 44.1 kHz, mono.
    const int frame = bytes.startsWith("ID3") ? -1 : 0;
    ASSERT_EQ(frame, 0) << "the tag tool left an ID3v2 header in front";
    const auto b1 = quint8(bytes[1]), b2 = quint8(bytes[2]), b3 = quint8(bytes[3]);
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    // Masking with 0xFE ignores the protection bit, leaving the sync bits and the version and
    // layer bits.
    EXPECT_EQ(b1 & 0xFE, 0xFA);
    EXPECT_EQ(b2 >> 4, 0x7);       // 96 kbit/s in MPEG-1 layer III
    EXPECT_EQ((b2 >> 2) & 0x3, 0); // 44.1 kHz
    EXPECT_EQ(b3 >> 6, 0x3);       // single channel
    // The ID3v1 tag at the end carries the album at offset 63.
    const QByteArray tag = bytes.right(128);
    ASSERT_TRUE(tag.startsWith("TAG"));
    EXPECT_EQ(QByteArray(tag.constData() + 63), QByteArray("OrvDB System"));
    // And the tag tool's own listing agrees.
    QProcess list;
    list.start("id3", {"-l", mp3});
    ASSERT_TRUE(list.waitForFinished(10000));
    EXPECT_TRUE(list.readAllStandardOutput().contains("OrvDB System"));
}

struct FailCase
{
    const char *label;
    const char *encoderScript; // nullptr: the program does not exist
    const char *taggerScript;
    const char *message; // part of the error text
};

class MediaTranscodeFailure : public ::testing::TestWithParam<FailCase>
{
};

// Every way of failing must signal a finish with `ok` false within 5 s and give an error text
// naming the reason. It must also leave no output file and no running process.
TEST_P(MediaTranscodeFailure, EndsAsAFailedTranscodingWithAReason)
{
    const FailCase &c = GetParam();
    QTemporaryDir dir;
    const QString wav = dir.filePath("in.wav");
    writeSineWav(wav);
    const QString encoder = dir.filePath("enc");
    const QString tagger = dir.filePath("tag");
    if (c.encoderScript)
        writeScript(encoder, c.encoderScript);
    if (c.taggerScript)
        writeScript(tagger, c.taggerScript);
    OrvTranscodeProcess t;
    t.setEncoderProgram(encoder);
    t.setTagProgram(tagger);
    // Both limits are 800 ms, so scripts that sleep 30 s are stopped long before the 8 s wait
    // ends.
    t.setTimeouts(800, 800);
    const QString out = dir.filePath("out.mp3");
    const Outcome o = runToEnd(t, wav, out, 8000);
    ASSERT_TRUE(o.finished) << "no answer: the transcoding hangs";
    EXPECT_FALSE(o.ok);
    EXPECT_LT(o.ms, 5000);
    EXPECT_TRUE(t.errorString().contains(c.message)) << t.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(out)) << "a half-made output stays behind";
    EXPECT_FALSE(t.isRunning());
}

// Using `exec` makes `sleep` the process itself, so stopping the program leaves no child behind.
// The exit-3 case checks that the error text carries both the exit code and the encoder's stderr.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaTranscodeFailure,
    ::testing::Values(FailCase{"encoder_missing", nullptr, "exit 0", "cannot start"},
                      FailCase{"tagger_missing", "cp \"$8\" \"$9\"", nullptr, "cannot start"},
                      FailCase{"encoder_fails", "echo 'bad input format' >&2; exit 3", "exit 0",
                               "exit code 3: bad input format"},
                      FailCase{"encoder_writes_nothing", "exit 0", "exit 0", "no output file"},
                      FailCase{"encoder_hangs", "cp \"$8\" \"$9\"; exec sleep 30", "exit 0",
                               "did not finish within"},
                      FailCase{"tagger_hangs", "cp \"$8\" \"$9\"", "exec sleep 30",
                               "did not finish within"},
                      FailCase{"tagger_fails", "cp \"$8\" \"$9\"", "exit 1", "exit code 1"}),
    [](const ::testing::TestParamInfo<FailCase> &info) { return std::string(info.param.label); });

TEST(MediaTranscode, NoEncoderOnThePathFailsAtOnce)
{
    QTemporaryDir empty;
    QTemporaryDir dir;
    const QString wav = dir.filePath("in.wav");
    writeSineWav(wav);
    // PATH points at an empty directory, so the default program names cannot be found. It is
    // restored right after the run, before any assertion could end the test early.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    OrvTranscodeProcess t; // the default program names, looked up on PATH
    const Outcome o = runToEnd(t, wav, dir.filePath("in.mp3"), 8000);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(o.finished);
    EXPECT_FALSE(o.ok);
    EXPECT_LT(o.ms, 3000);
    EXPECT_TRUE(t.errorString().contains("cannot start lame")) << t.errorString().toStdString();
}

TEST(MediaTranscode, CancelStopsTheEncoderAndRemovesItsOutput)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("in.wav");
    writeSineWav(wav);
    const QString encoder = dir.filePath("enc");
    // The fake encoder copies its input to the output and then sleeps. The output appearing
    // therefore shows that the encoder is running.
    writeScript(encoder, "cp \"$8\" \"$9\"; exec sleep 30");
    OrvTranscodeProcess t;
    t.setEncoderProgram(encoder);
    bool signalled = false;
    QObject::connect(&t, &OrvTranscodeProcess::transcode_finished, [&] { signalled = true; });
    const QString out = dir.filePath("out.mp3");
    ASSERT_TRUE(t.start(wav, out));
    ASSERT_TRUE(orvtest::processUntil([&] { return QFile::exists(out); }));
    QElapsedTimer timer;
    timer.start();
    // `cancel` must return within 3 s and delete the output. The 200 ms of further event
    // processing shows it never emits `transcode_finished`.
    t.cancel();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(QFile::exists(out));
    orvtest::processUntil([] { return false; }, 200);
    EXPECT_FALSE(signalled);
    // `start` refuses an output path equal to the input path.
    EXPECT_FALSE(t.start(wav, wav)) << "writing over its own input";
}

} // namespace
