#include "confinement.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

#include "dvd_confinement.h"
#include "reader_confinement.h"

using confinement::ReaderConfinement;
using confinement::Unconfinable;

namespace {

ReaderTrouble troubleOf(Unconfinable why) {
    switch (why) {
        case Unconfinable::No:
        case Unconfinable::File:
            return ReaderTrouble::None;
        case Unconfinable::Program:
            return ReaderTrouble::NotAProgram;
        case Unconfinable::Landlock:
            return ReaderTrouble::Landlock;
        case Unconfinable::Filter:
            return ReaderTrouble::Filter;
    }
    return ReaderTrouble::Filter;
}

// Shared with the modifier, which Qt keeps for as long as the process may start;
// the ruleset's descriptor is closed when the last copy goes.
bool confine(QProcess& process, const std::shared_ptr<const ReaderConfinement>& confined) {
    if (!confined) {
        process.setChildProcessModifier([] { confinement::refuseInChild(); });
        return false;
    }
    process.setChildProcessModifier([confined] { confined->enter(); });
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"),
                       qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    return true;
}

}  // namespace

bool confineReader(QProcess& process, const QString& program, const QString& film,
                   ReaderTrouble* trouble) {
    Unconfinable why = Unconfinable::No;
    const std::shared_ptr<const ReaderConfinement> confined = ReaderConfinement::prepare(
        QFile::encodeName(program).toStdString(), QFile::encodeName(film).toStdString(), why);
    if (trouble) *trouble = troubleOf(why);
    return confine(process, confined);
}

bool confineDvdReader(QProcess& process, const QString& program, const QString& dvd,
                      ReaderTrouble* trouble) {
    Unconfinable why = Unconfinable::No;
    const std::shared_ptr<const ReaderConfinement> confined = ReaderConfinement::prepare(
        QFile::encodeName(program).toStdString(),
        {{QFile::encodeName(dvd).toStdString(), QFileInfo(dvd).isDir()}}, dvdReaderFilter(), why);
    if (trouble) *trouble = troubleOf(why);
    return confine(process, confined);
}

bool landlockAvailable() { return confinement::landlockAbi() > 0; }
