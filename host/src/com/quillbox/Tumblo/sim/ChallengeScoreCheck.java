package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.logging.Logger;

/**
 * A wagered challenge's score counts only when the game's record reaches it. The game keeps the
 * records of its last finished games in its writable folder ({@code records/latest} names the
 * newest, the game that just ended); the replay tool built with the game ({@code tumblo-replay},
 * beside the native library) plays it again through the rules alone, without trusting the
 * device, and says whether it reaches the score.
 *
 * <p>Without a tool (no library given, or no tool beside it) the check is off and says so once.
 */
public final class ChallengeScoreCheck {
    private static final Logger LOG = Logger.getLogger("tumblo.host");
    static final String TOOL_NAME = "tumblo-replay";
    static final long TIMEOUT_SECONDS = 20;
    static final long MAX_RECORD_BYTES = 16L << 20;

    private final Path recordsDir;
    private final Path tool;
    private boolean toldOff;

    public ChallengeScoreCheck(Path gameDataDir, Path tool) {
        this.recordsDir = gameDataDir.toAbsolutePath().resolve("records");
        this.tool = tool;
    }

    /** The tool beside the native library, or null when there is none. */
    public static Path toolBeside(String library) {
        if (library == null || library.isEmpty()) return null;
        Path dir = Path.of(library).toAbsolutePath().getParent();
        if (dir == null) return null;
        Path candidate = dir.resolve(TOOL_NAME);
        return Files.isExecutable(candidate) ? candidate : null;
    }

    /** True when the score stands; false (with a log line saying why) when it is refused. */
    public synchronized boolean accepts(int score) {
        if (tool == null) {
            if (!toldOff) LOG.warning("challenge scores are not checked: no " + TOOL_NAME + " beside the library");
            toldOff = true;
            return true;
        }
        Path record = latestRecord();
        if (record == null) return refuse(score, "the game kept no record of it");
        try {
            if (Files.size(record) > MAX_RECORD_BYTES) return refuse(score, record + " is too large for a record");
        } catch (IOException e) {
            return refuse(score, record + " cannot be read: " + e.getMessage());
        }
        Path output = null;
        try {
            output = Files.createTempFile("tumblo-replay", ".txt");
            Process p = new ProcessBuilder(List.of(tool.toString(), "--reaches", Integer.toString(score), record.toString()))
                    .redirectErrorStream(true).redirectOutput(output.toFile()).start();
            if (!p.waitFor(TIMEOUT_SECONDS, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                return refuse(score, "the replay took longer than " + TIMEOUT_SECONDS + " s");
            }
            String said = Files.readString(output, StandardCharsets.UTF_8);
            switch (p.exitValue()) {
                case 0:
                    return true;
                case 3:
                    return refuse(score, "its record reaches " + lineValue(said, "score ") + " only");
                default:
                    return refuse(score, "its record does not replay (" + lineValue(said, "tumblo-replay: ") + ")");
            }
        } catch (IOException e) {
            return refuse(score, TOOL_NAME + " cannot be run: " + e.getMessage());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return refuse(score, "the replay was interrupted");
        } finally {
            if (output != null) {
                try {
                    Files.deleteIfExists(output);
                } catch (IOException ignored) {
                    // A temporary file left behind harms nothing.
                }
            }
        }
    }

    /** The file {@code records/latest} names, inside the records folder; null when there is none. */
    Path latestRecord() {
        Path latest = recordsDir.resolve("latest");
        String text;
        try {
            if (!Files.isRegularFile(latest) || Files.size(latest) > 256) return null;
            text = Files.readString(latest, StandardCharsets.UTF_8).trim();
        } catch (IOException e) {
            LOG.warning("the game's newest record cannot be found: " + e.getMessage());
            return null;
        }
        String[] words = text.split("\\s+");
        // "<number> game-<slot>.txt"; only a plain file name of that shape is followed.
        if (words.length != 2 || !words[1].matches("game-[0-9]{1,3}\\.txt")) {
            LOG.warning("records/latest does not name a record: '" + text + "'");
            return null;
        }
        Path record = recordsDir.resolve(words[1]);
        return Files.isRegularFile(record) ? record : null;
    }

    private static boolean refuse(int score, String why) {
        LOG.warning("challenge score " + score + " refused: " + why);
        return false;
    }

    /** The rest of the first line starting so, or "?". */
    private static String lineValue(String text, String start) {
        for (String line : text.split("\n")) {
            if (line.startsWith(start)) return line.substring(start.length()).strip();
        }
        return "?";
    }
}
