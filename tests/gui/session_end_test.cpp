// A close request by signal, as the end of the desktop session sends it,
// ends the program with exit code 0: through the message loop when it runs,
// and also when the GUI thread is stuck in a system call.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "gui_test_support.h"

namespace {

QByteArray ProcFile(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Whether the process's main thread, its GUI thread, sleeps in open() waiting
// for the other end of a FIFO. /proc/PID/syscall names the system call where
// the kernel lets the parent look; wchan names the place it sleeps in.
bool StuckOpeningAFifo(qint64 pid) {
  const QByteArray call = ProcFile(pid, "syscall");
  if (!call.isEmpty()) return call.split(' ').first() == QByteArray::number(SYS_openat);
  return ProcFile(pid, "wchan") == "wait_for_partner";
}

bool WaitForOutput(QProcess& process, const QByteArray& text) {
  QByteArray seen;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 20000) {
    seen += process.readAllStandardOutput();
    if (seen.contains(text)) return true;
    process.waitForReadyRead(100);
  }
  return false;
}

}  // namespace

class SessionEndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void endsTheProgramWithExitCodeZero_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("stuck");
    QTest::newRow("SIGTERM, loop running") << int{SIGTERM} << false;
    QTest::newRow("SIGHUP, loop running") << int{SIGHUP} << false;
    QTest::newRow("SIGTERM, GUI thread in open() of a FIFO") << int{SIGTERM} << true;
    QTest::newRow("SIGHUP, GUI thread in open() of a FIFO") << int{SIGHUP} << true;
  }
  void endsTheProgramWithExitCodeZero() {
    QFETCH(int, signal);
    QFETCH(bool, stuck);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fifo = folder.filePath(QStringLiteral("nobody-writes"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QProcess program;
    program.start(QStringLiteral(BLOCKED_PROGRAM), stuck ? QStringList{fifo} : QStringList{});
    QVERIFY(program.waitForStarted());
    QVERIFY2(WaitForOutput(program, "running"), "the message loop never ran");
    if (stuck) {
      QTRY_VERIFY2_WITH_TIMEOUT(StuckOpeningAFifo(program.processId()),
                                "the GUI thread never got stuck in open()", 20000);
    }

    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    // A bound for liveness, not a speed goal: the request must not be lost.
    QVERIFY2(program.waitForFinished(2000), "still running 2 s after the close request");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // While the loop runs, the loop itself ends the program, in order.
    QCOMPARE(program.readAllStandardOutput().contains("loop ended: 0"), !stuck);
  }
};

TARVELO_GUI_TEST_MAIN(SessionEndTest)
#include "session_end_test.moc"
