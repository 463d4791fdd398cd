// A DVD dropped or opened in place of a film: which paths are one, and what the
// DVD reader's answer (dvd_answer.h) tells the fields.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "film_facts.h"

// The path to give the DVD reader for a dropped or opened path, where it really
// is (no link in it): a VIDEO_TS folder, the folder holding one (a mounted disc's
// too), an image (*.iso), a VIDEO_TS.IFO (its folder) or a block device named
// itself, not through a link. Empty where it is a DVD not to be read at all: a
// VIDEO_TS or a file in it that is a link leading out of the folder it lies in,
// which would widen what the reader may read. Nothing for anything else, which
// is read as a film. Touches the file system: never on the window's thread.
std::optional<QString> dvdToRead(const QString& path);

// The facts of the reader's answer, as a film's are made: the running time in
// whole minutes rounded up, the tracks in the two groups. Where a track's rate
// could not be read (an encrypted disc) the audio stays empty and says so;
// anything that is not a whole answer tells nothing. The size is the image's,
// or the title sets' files'.
FilmFacts dvdFacts(std::string_view answer);
