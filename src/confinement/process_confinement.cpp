#include "process_confinement.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

#include "landlock_rules.h"
#include "reader_confinement.h"

using confinement::ReaderConfinement;

bool confineReader(QProcess& process, const QString& program, const QString& path,
                   const confinement::ReaderPolicy& policy, ReaderTrouble* trouble) {
    ReaderTrouble why = ReaderTrouble::None;
    // Shared with the modifier, which Qt keeps for as long as the process may start;
    // the ruleset's descriptor is closed when the last copy goes.
    const std::shared_ptr<const ReaderConfinement> confined =
        ReaderConfinement::prepare(QFile::encodeName(program).toStdString(),
                                   QFile::encodeName(path).toStdString(), policy, why);
    if (trouble) *trouble = why;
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

bool landlockAvailable() { return confinement::landlockAbi() > 0; }
