package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.Locale;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.function.Consumer;
import java.util.logging.Logger;

/**
 * Fetches a picture address (http, https, file URL or absolute path) into a cache file named
 * after the address. Local files are copied at once on the calling thread; network fetches run on
 * a small pool of their own so a slow server never holds up the other answers, except on the
 * virtual clock, where they too run on the calling thread so the answer's moment does not depend
 * on the network's speed. The result is the cache file, or null (logged) when nothing usable came.
 */
final class ImageFetcher {
    static final long MAX_BYTES = 16L << 20;
    private static final int TIMEOUT_MS = 10_000;
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    private final Path cacheDir;
    private final boolean inline;
    private final ExecutorService network = Executors.newFixedThreadPool(2, r -> {
        Thread t = new Thread(r, "tumblo-image-fetch");
        t.setDaemon(true);
        return t;
    });

    ImageFetcher(Path cacheDir) {
        this(cacheDir, false);
    }

    /** `inline`: network fetches too run on the calling thread. */
    ImageFetcher(Path cacheDir, boolean inline) {
        this.cacheDir = cacheDir;
        this.inline = inline;
    }

    void fetch(String address, Consumer<Path> done) {
        String a = address == null ? "" : address.trim();
        String lower = a.toLowerCase(Locale.ROOT);
        if (lower.startsWith("http://") || lower.startsWith("https://")) {
            if (inline) {
                done.accept(fromNetwork(a));
                return;
            }
            try {
                network.execute(() -> done.accept(fromNetwork(a)));
            } catch (RejectedExecutionException e) {
                done.accept(null);
            }
            return;
        }
        done.accept(fromFile(a));
    }

    void shutdown() {
        network.shutdownNow();
    }

    Path cacheFile(String address) {
        try {
            byte[] h = MessageDigest.getInstance("SHA-256").digest(address.getBytes(StandardCharsets.UTF_8));
            StringBuilder sb = new StringBuilder("img-");
            for (int i = 0; i < 12; i++) sb.append(String.format("%02x", h[i]));
            return cacheDir.resolve(sb.toString());
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    private Path fromFile(String a) {
        Path src;
        try {
            if (a.toLowerCase(Locale.ROOT).startsWith("file:")) src = Path.of(new URI(a));
            else if (a.startsWith("/")) src = Path.of(a);
            else {
                LOG.warning("picture address '" + a + "' is neither http(s), a file URL nor an absolute path");
                return null;
            }
        } catch (URISyntaxException | IllegalArgumentException | java.nio.file.FileSystemNotFoundException e) {
            LOG.warning("picture address '" + a + "' is not a usable file URL: " + e.getMessage());
            return null;
        }
        try (InputStream in = Files.newInputStream(src)) {
            if (!Files.isRegularFile(src)) throw new IOException("not a regular file");
            return store(a, in);
        } catch (IOException e) {
            LOG.warning("picture " + src + " cannot be read: " + e.getMessage());
            return null;
        }
    }

    private Path fromNetwork(String a) {
        HttpURLConnection c = null;
        try {
            c = (HttpURLConnection) new URL(a).openConnection();
            c.setConnectTimeout(TIMEOUT_MS);
            c.setReadTimeout(TIMEOUT_MS);
            c.setInstanceFollowRedirects(true);
            int code = c.getResponseCode();
            if (code != 200) {
                LOG.warning("picture " + a + ": HTTP " + code);
                return null;
            }
            long length = c.getContentLengthLong();
            if (length > MAX_BYTES) {
                LOG.warning("picture " + a + " is larger than " + MAX_BYTES + " bytes");
                return null;
            }
            try (InputStream in = c.getInputStream()) {
                return store(a, in);
            }
        } catch (IOException | IllegalArgumentException | ClassCastException e) {
            LOG.warning("picture " + a + " cannot be fetched: " + e);
            return null;
        } finally {
            if (c != null) c.disconnect();
        }
    }

    /** Copies at most MAX_BYTES into the cache; an empty or oversized body stores nothing. */
    private Path store(String address, InputStream in) throws IOException {
        Files.createDirectories(cacheDir);
        Path target = cacheFile(address);
        Path tmp = Files.createTempFile(cacheDir, "fetch-", ".tmp");
        try {
            long total = 0;
            try (OutputStream out = Files.newOutputStream(tmp)) {
                byte[] buf = new byte[65536];
                int n;
                while ((n = in.read(buf)) > 0) {
                    total += n;
                    if (total > MAX_BYTES) throw new IOException("larger than " + MAX_BYTES + " bytes");
                    out.write(buf, 0, n);
                }
            }
            if (total == 0) throw new IOException("empty");
            Files.move(tmp, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            return target;
        } finally {
            Files.deleteIfExists(tmp);
        }
    }
}
