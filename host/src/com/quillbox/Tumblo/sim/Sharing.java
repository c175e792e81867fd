package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.net.URI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;

/** Sharing to social apps: texts and pictures land in the data folder's "shared" folder. */
final class Sharing extends ServiceSection {
    static final long SHARE_MAX_BYTES = 32L << 20;

    private final Path sharedDir;

    Sharing(ServiceCore core) {
        super(core);
        this.sharedDir = core.dataDir.resolve("shared");
    }

    public void shareToSocial(int id, String a, String b, String c) {
        dispatcher.post(latency(), () -> dispatcher.deliver("QBShareToSocialResult", id, shareTexts("social", a, b, c)));
    }

    public void shareToOneSocial(int id, String a, String b, String c, String d) {
        dispatcher.post(latency(), () -> dispatcher.deliver("QBShareToOneSocialCallback", id,
                shareTexts("one-social", a, b, c, d)));
    }

    public void sharePicture(int id, String channel, String path) {
        dispatcher.post(latency(), () -> dispatcher.deliver("QBSharePictureCallback", id, sharePictureFile(channel, path)));
    }

    private int nextShare() {
        synchronized (core) {
            core.dirty = true;
            return ++s.shareCount;
        }
    }

    /** The texts go into a file; a text naming a picture file brings that picture along. */
    private boolean shareTexts(String kind, String... texts) {
        int n = nextShare();
        List<Object> list = new ArrayList<>();
        for (String t : texts) list.add(t == null ? "" : t);
        try {
            Files.createDirectories(sharedDir);
            ServiceState.write(sharedDir.resolve(String.format("share-%04d.json", n)),
                    Json.write(Json.obj("kind", kind, "texts", list)));
            for (String t : texts) {
                Path p = localFile(t);
                if (p != null && isPicture(p) && Files.size(p) <= SHARE_MAX_BYTES) {
                    Files.copy(p, sharedDir.resolve(String.format("share-%04d-%s", n, safeName(p.getFileName().toString()))),
                            StandardCopyOption.REPLACE_EXISTING);
                }
            }
            return true;
        } catch (IOException e) {
            LOG.warning("sharing failed: " + e.getMessage());
            return false;
        }
    }

    private boolean sharePictureFile(String channel, String path) {
        Path p = localFile(path);
        if (p == null || !isPicture(p)) {
            LOG.warning("sharing: '" + path + "' is not a picture file");
            return false;
        }
        int n = nextShare();
        try {
            if (Files.size(p) > SHARE_MAX_BYTES) throw new IOException("larger than " + SHARE_MAX_BYTES + " bytes");
            Files.createDirectories(sharedDir);
            Path target = sharedDir.resolve(String.format("share-%04d-%s-%s", n, safeName(channel == null ? "" : channel),
                    safeName(p.getFileName().toString())));
            Files.copy(p, target, StandardCopyOption.REPLACE_EXISTING);
            return true;
        } catch (IOException e) {
            LOG.warning("sharing " + p + " failed: " + e.getMessage());
            return false;
        }
    }

    /** A PNG, JPEG or GIF file, by its first bytes. */
    static boolean isPicture(Path p) {
        if (!Files.isRegularFile(p)) return false;
        byte[] head;
        try (java.io.InputStream in = Files.newInputStream(p)) {
            head = in.readNBytes(8);
        } catch (IOException e) {
            return false;
        }
        if (head.length >= 8 && (head[0] & 0xFF) == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return true;
        if (head.length >= 3 && (head[0] & 0xFF) == 0xFF && (head[1] & 0xFF) == 0xD8) return true;
        return head.length >= 6 && head[0] == 'G' && head[1] == 'I' && head[2] == 'F' && head[3] == '8';
    }

    private static Path localFile(String t) {
        if (t == null || t.isEmpty()) return null;
        try {
            if (t.startsWith("file:")) return Path.of(new URI(t));
            if (t.startsWith("/")) return Path.of(t);
        } catch (Exception e) {
            return null;
        }
        return null;
    }

    private static String safeName(String name) {
        String n = name.replaceAll("[^A-Za-z0-9._-]", "_");
        if (n.length() > 80) n = n.substring(n.length() - 80);
        return n.isEmpty() || n.startsWith(".") ? "x" + n : n;
    }
}
