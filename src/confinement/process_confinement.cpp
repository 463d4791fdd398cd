#include "process_confinement.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "landlock_rules.h"
#include "reader_confinement.h"

using confinement::ReaderConfinement;

std::shared_ptr<ReaderConfinement> prepareReader(const QString& program, const QString& path,
                                                 const confinement::ReaderPolicy& policy,
                                                 ReaderTrouble* trouble) {
    ReaderTrouble why = ReaderTrouble::None;
    std::shared_ptr<ReaderConfinement> confined =
        ReaderConfinement::prepare(QFile::encodeName(program).toStdString(),
                                   QFile::encodeName(path).toStdString(), policy, why);
    if (trouble) *trouble = why;
    return confined;
}

void confineReader(QProcess& process, const std::shared_ptr<ReaderConfinement>& confined) {
    if (!confined) {
        process.setChildProcessModifier([] { confinement::refuseInChild(); });
        return;
    }
    // Shared with the modifier, which Qt keeps for as long as the process may start;
    // the descriptors are closed when the last copy goes.
    process.setChildProcessModifier([confined] { confined->enter(); });
    QObject::connect(&process, &QProcess::stateChanged, &process,
                     [confined](QProcess::ProcessState state) {
                         if (state != QProcess::Starting) confined->started();
                     });
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"),
                       qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
}

std::shared_ptr<const ReaderConfinement> confineReader(QProcess& process, const QString& program,
                                                       const QString& path,
                                                       const confinement::ReaderPolicy& policy,
                                                       ReaderTrouble* trouble) {
    std::shared_ptr<ReaderConfinement> confined = prepareReader(program, path, policy, trouble);
    confineReader(process, confined);
    return confined;
}

bool landlockAvailable() { return confinement::landlockAbi() > 0; }
