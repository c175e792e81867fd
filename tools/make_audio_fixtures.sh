#!/bin/sh
# Audio fixtures for the engine's audio tests:
#   tone.mp3   1 s sine, an effect
#   music.mp3  2 s sine, a background tune
#   broken.mp3 text that only claims to be an MP3
# Needs sox and lame; without them only broken.mp3 is written and the tests that need real
# MP3s skip. Usage: make_audio_fixtures.sh OUTPUT_DIR
set -eu
out="$1"
mkdir -p "$out"
rm -f "$out/tone.mp3" "$out/music.mp3"
printf 'this is not an MP3 stream\n' > "$out/broken.mp3"
if command -v sox >/dev/null 2>&1 && command -v lame >/dev/null 2>&1; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  sox -D -n -r 44100 -c 2 -b 16 "$scratch/tone.wav" synth 1.0 sine 440 vol 0.3
  sox -D -n -r 44100 -c 2 -b 16 "$scratch/music.wav" synth 2.0 sine 220 vol 0.3
  lame --quiet -b 64 "$scratch/tone.wav" "$out/tone.mp3"
  lame --quiet -b 64 "$scratch/music.wav" "$out/music.mp3"
else
  echo "make_audio_fixtures: sox or lame missing; real MP3 fixtures skipped" >&2
fi
touch "$out/fixtures.stamp"
