#!/usr/bin/python3
"""Makes the DVDs the tests read, in the folder given: a small DVD made with ffmpeg
and dvdauthor as `folder/VIDEO_TS`, its image `dvd.iso` made with genisoimage, and
`scrambled/VIDEO_TS`, the same with its VOBs' packets marked scrambled and their
contents garbled past the first 128 bytes, as an encrypted disc reads without its
key. Two title sets: a 10-second extra with one AC-3 2.0 track at 192 kbps, and the
main title, 75 seconds in three cells, with AC-3 5.1 at 448 kbps, MPEG audio
(layer II) at 192 kbps, LPCM 48 kHz 16-bit stereo (1536 kbps) and AC-3 2.0 at
192 kbps. Picture and sound are ffmpeg's own test sources, small and quick."""

import os
import shutil
import subprocess
import sys

SECTOR = 2048


def run(*command, **kwargs):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120, **kwargs)


def encode(path, seconds, audio):
    """An MPEG-2 programme stream for a PAL DVD with these audio encodings."""
    command = ["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=size=352x288:rate=25",
               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-map", "0:v"]
    for _ in audio:
        command += ["-map", "1:a"]
    command += ["-c:v", "mpeg2video", "-b:v", "300k", "-g", "12", "-bf", "0"]
    for i, (codec, rate, channels) in enumerate(audio):
        command += [f"-c:a:{i}", codec, f"-ac:a:{i}", str(channels)]
        if rate:
            command += [f"-b:a:{i}", rate]
    command += ["-t", str(seconds), "-muxrate", "10080000", "-packetsize", str(SECTOR),
                "-f", "dvd", path]
    run(*command)


def scramble(vob):
    """Marks every audio and video packet scrambled and garbles what CSS would."""
    with open(vob, "r+b") as f:
        data = bytearray(f.read())
        for start in range(0, len(data) - SECTOR + 1, SECTOR):
            sector = memoryview(data)[start:start + SECTOR]
            if sector[:4] != b"\0\0\1\xba":
                continue
            at = 14 + (sector[13] & 7)
            marked = False
            while at + 6 <= SECTOR and sector[at:at + 3] == b"\0\0\1":
                stream = sector[at + 3]
                end = at + 6 + (sector[at + 4] << 8 | sector[at + 5])
                if stream == 0xBD or 0xC0 <= stream <= 0xEF:
                    sector[at + 6] |= 0x10
                    marked = True
                at = end
            if marked:
                for i in range(128, SECTOR):
                    sector[i] ^= 0x5A
        f.seek(0)
        f.write(data)


def main(folder):
    work = os.path.join(folder, "work")
    os.makedirs(work, exist_ok=True)
    extra = os.path.join(work, "extra.mpg")
    main_title = os.path.join(work, "main.mpg")
    encode(extra, 10, [("ac3", "192k", 2)])
    encode(main_title, 75, [("ac3", "448k", 6), ("ac3", "192k", 2), ("mp2", "192k", 2),
                            ("pcm_s16be", None, 2)])
    dvd = os.path.join(folder, "folder")
    shutil.rmtree(dvd, ignore_errors=True)
    xml = os.path.join(work, "dvd.xml")
    with open(xml, "w") as f:
        f.write(f"""<dvdauthor dest="{dvd}">
  <vmgm/>
  <titleset><titles><video format="pal"/><audio lang="en"/>
    <pgc><vob file="{extra}"/></pgc></titles></titleset>
  <titleset><titles><video format="pal"/>
    <audio lang="de"/><audio lang="en"/><audio lang="en"/><audio lang="fr"/>
    <pgc><vob file="{main_title}" chapters="0,0:30,1:00"/></pgc></titles></titleset>
</dvdauthor>
""")
    run("dvdauthor", "-x", xml, env=dict(os.environ, VIDEO_FORMAT="PAL"))
    run("genisoimage", "-quiet", "-dvd-video", "-V", "MIRANDEL_TEST", "-o",
        os.path.join(folder, "dvd.iso"), dvd)
    scrambled = os.path.join(folder, "scrambled")
    shutil.rmtree(scrambled, ignore_errors=True)
    shutil.copytree(dvd, scrambled)
    for name in os.listdir(os.path.join(scrambled, "VIDEO_TS")):
        if name.endswith(".VOB"):
            scramble(os.path.join(scrambled, "VIDEO_TS", name))
    shutil.rmtree(work)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_dvds.py FOLDER")
    main(sys.argv[1])
