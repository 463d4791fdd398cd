// A DVD dropped or opened in place of a film: which paths are one, and what the
// DVD reader's answer (dvd_answer.h) tells the fields.
#pragma once

#include <QString>
#include <string_view>

#include "film_facts.h"

// The absolute path to give the DVD reader for a dropped or opened path: a
// VIDEO_TS folder, the folder holding one (a mounted disc's too), an image
// (*.iso), a VIDEO_TS.IFO (its folder) or a block device; empty for anything
// else, which is read as a film.
QString dvdToRead(const QString& path);

// The facts of the reader's answer, as a film's are made: the running time in
// whole minutes rounded up, the tracks in the two groups. Where a track's rate
// could not be read (an encrypted disc) the audio stays empty and says so;
// anything that is not a whole answer tells nothing. The size is the image's,
// or the title sets' files'.
FilmFacts dvdFacts(std::string_view answer);
