// Every file the painter makes, and writing them into a resources folder or
// checking the ones committed there.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace skin {

struct SkinFile {
    QString name;  // relative to the resources folder
    QByteArray bytes;
    std::optional<QRgb> key;  // a skin picture's key colour: its outline
};

std::vector<SkinFile> paintSkinFiles();

// Writes every file into `dir`; returns what could not be written.
QStringList writeSkinFiles(const QDir& dir);

// One line for each file in `dir` that is not what the painter draws (`drawn`, judged
// as pictures), is missing, or lies among the icons without being drawn. The .ico,
// which is quantized from the 32-pixel icon, is held to the quantized committed icon.
QStringList checkSkinFiles(const QDir& dir, const std::vector<SkinFile>& drawn);

}  // namespace skin
