// The film containers a dropped or opened file may be: ffprobe's demuxer for
// each, and the names such files go by. Both the reader's whitelist and the
// open dialog's filter come from this one table.
#pragma once

#include <QString>
#include <string>

// "mov,matroska,...": the demuxers ffprobe is let use.
std::string ffprobeFormatWhitelist();

// "*.mp4 *.m4v ... *.iso VIDEO_TS.IFO": the file names of those containers and of
// a DVD, for a file dialog.
QString filmFilePatterns();
