// Films and DVDs dropped on the real window as the desktop drops them, with the
// reader it finds as its ffprobe, and what became of them as the hint shows it.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

#include "form_fixture.h"
#include "passing_hint.h"

// What the fields show, in screen order: running time, both groups, extras, disc.
inline QStringList fieldsOf(const TForm1* f) {
    return {f->ed_Laenge->text(),       f->ed_Anz1->text(),          f->comb_bps1->currentText(),
            f->ed_Anz2->text(),         f->comb_bps2->currentText(), f->ed_Menu->text(),
            f->cb_Medium->currentText()};
}

// Drags the file over the widget and drops it there (in its middle unless
// told), as the desktop does; whether the widget's window took the drag.
inline bool drop(QWidget* widget, const QString& path, std::optional<QPoint> where = {}) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = where.value_or(QPoint(widget->width() / 2, widget->height() / 2));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &dropped);
    return dropped.isAccepted();
}

// A window that finds `program` as its ffprobe, put in `programs`, and nothing
// else on PATH (none with an empty `program`); null when it could not be put there.
inline TForm1* startWithReader(FormFixture& fixture, const QTemporaryDir& programs,
                               const QString& program) {
    if (!program.isEmpty() && !QFile::link(program, programs.filePath("ffprobe"))) return nullptr;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(programs.path()));
    TForm1* form = fixture.start();
    qputenv("PATH", path);
    return form;
}

// The hint that says what became of the last drop, once it shows; null when it never does.
inline PassingHint* shownHint(const TForm1* form) {
    PassingHint* hint = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] { return (hint = form->findChild<PassingHint*>()) && hint->isVisible(); }, 15000);
    return shown ? hint : nullptr;
}

// What became of a dropped file: what the hint showed, and what a screen reader heard.
struct Told {
    QString shown;
    QStringList heard;
};

// Drops `path` on the window's background and waits until what became of it
// shows; a key then ends the hint. Nothing where no hint showed, it stayed after
// the key, or a screen reader heard other than once.
inline std::optional<Told> dropAndWait(TForm1* form, const QString& path) {
    QSignalSpy heard(form, &TForm1::filmRead);
    if (!drop(form->Image1, path)) return std::nullopt;
    PassingHint* hint = shownHint(form);
    if (!hint || heard.size() != 1) return std::nullopt;
    const Told told{hint->text(), heard.first().at(1).toStringList()};
    QTest::keyClick(form->ed_Laenge, Qt::Key_Right);
    if (hint->isVisible()) return std::nullopt;
    return told;
}

// An executable script, which no reader may be, as it cannot run confined.
inline bool writeScript(const QString& path) {
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) return false;
    script.write("#!/bin/sh\necho '{}'\n");
    script.close();
    return script.setPermissions(script.permissions() | QFile::ExeOwner);
}
