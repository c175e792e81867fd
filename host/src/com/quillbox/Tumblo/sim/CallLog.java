package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.logging.Logger;

/**
 * One line per entry, e.g. {@code QBAsyncSubmitScore 3 1200} or
 * {@code QBAsyncConsumeCredit 4 5 "复活一次"}: the name, then the arguments in order, numbers and
 * booleans bare, strings quoted as JSON strings (so a line always splits back unambiguously).
 * Appended to a file and kept in memory (the newest {@link #MEMORY_LIMIT} lines).
 */
public final class CallLog {
    public static final int MEMORY_LIMIT = 100_000;
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    private final Path file;
    private final ArrayDeque<String> lines = new ArrayDeque<>();
    private OutputStream out;
    private boolean fileFailed;

    /** A null file keeps the log in memory only; the file is made at once, empty. */
    public CallLog(Path file) {
        this.file = file;
        synchronized (this) {
            open();
        }
    }

    public static String format(String name, Object... args) {
        StringBuilder sb = new StringBuilder(name);
        for (Object a : args) {
            sb.append(' ');
            if (a == null) sb.append("null");
            else if (a instanceof String) sb.append(Json.quote((String) a));
            else sb.append(a);
        }
        return sb.toString();
    }

    public void add(String name, Object... args) {
        String line = format(name, args);
        synchronized (this) {
            lines.addLast(line);
            if (lines.size() > MEMORY_LIMIT) lines.removeFirst();
            writeLine(line);
        }
    }

    public synchronized List<String> entries() {
        return new ArrayList<>(lines);
    }

    public synchronized void close() {
        if (out == null) return;
        try {
            out.close();
        } catch (IOException e) {
            LOG.warning("closing the call log " + file + ": " + e.getMessage());
        }
        out = null;
    }

    private void open() {
        if (file == null || fileFailed || out != null) return;
        try {
            Files.createDirectories(file.getParent());
            out = Files.newOutputStream(file, StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            failed(e);
        }
    }

    private void writeLine(String line) {
        open();
        if (out == null) return;
        try {
            // Unbuffered on purpose: a test reads the file while the game still runs.
            out.write((line + "\n").getBytes(StandardCharsets.UTF_8));
        } catch (IOException e) {
            failed(e);
        }
    }

    private void failed(IOException e) {
        fileFailed = true;
        out = null;
        LOG.warning("the call log " + file + " cannot be written (" + e.getMessage() + "); it is kept in memory only");
    }
}
