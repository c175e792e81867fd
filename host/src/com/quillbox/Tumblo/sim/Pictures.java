package com.quillbox.Tumblo.sim;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Arrays;
import java.util.logging.Logger;
import javax.imageio.ImageIO;

/**
 * The pictures the simulated platform serves (avatars, game icons and ad pictures), drawn with
 * ImageIO into the data folder the first time they are missing. Shapes only, no text, so they
 * look the same on every machine; nothing is ever downloaded.
 */
public final class Pictures {
    public static final int AVATAR_COUNT = 12;
    public static final int GAME_COUNT = 4;
    private static final Logger LOG = Logger.getLogger("tumblo.host");
    private static final byte[] PNG_SIGNATURE = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    private static final Color[] PALETTE = {
        new Color(0x5B, 0xC0, 0xEB), new Color(0xFD, 0xE7, 0x4C), new Color(0x9B, 0xC5, 0x3D),
        new Color(0xE5, 0x59, 0x34), new Color(0xFA, 0x79, 0x21), new Color(0x8E, 0x6C, 0xEF),
        new Color(0x42, 0xD8, 0xD7), new Color(0xFE, 0x59, 0x93), new Color(0x2E, 0x86, 0xAB),
        new Color(0xA2, 0x3B, 0x72), new Color(0xF1, 0x8F, 0x01), new Color(0x3B, 0x1F, 0x2B),
    };

    private final Path dir;

    public Pictures(Path dir) {
        this.dir = dir;
    }

    public Path dir() {
        return dir;
    }

    /** Draws every missing or damaged picture; a picture that cannot be written is logged. */
    public void ensure() {
        for (int i = 0; i < AVATAR_COUNT; i++) {
            final int k = i;
            make(avatarName(i), () -> avatar(PALETTE[k % PALETTE.length], PALETTE[(k * 5 + 3) % PALETTE.length], k));
        }
        make("me_guest.png", () -> avatar(new Color(0xB0, 0xB4, 0xC8), new Color(0x41, 0x43, 0x57), 99));
        make("me_account.png", () -> avatar(new Color(0xFC, 0xAC, 0x00), new Color(0xFE, 0x59, 0x93), 7));
        for (int g = 1; g <= GAME_COUNT; g++) {
            final int k = g;
            make(gameIconName(g), () -> icon(102, k));
            make(gamePictureName(g), () -> pattern(386, k, 6));
        }
        make("platform.png", () -> pattern(518, 9, 8));
    }

    public static String avatarName(int i) {
        return String.format("avatar_%02d.png", Math.floorMod(i, AVATAR_COUNT));
    }

    public static String gameIconName(int game) {
        return "game_icon_" + game + ".png";
    }

    public static String gamePictureName(int game) {
        return "game_picture_" + game + ".png";
    }

    /** The address the platform hands out for a picture: a file URL. */
    public String url(String name) {
        return dir.resolve(name).toAbsolutePath().toUri().toString();
    }

    private interface Painter {
        BufferedImage paint();
    }

    private void make(String name, Painter painter) {
        Path target = dir.resolve(name);
        if (isPng(target)) return;
        try {
            Files.createDirectories(dir);
            Path tmp = dir.resolve(name + ".tmp");
            if (!ImageIO.write(painter.paint(), "png", tmp.toFile())) throw new IOException("no PNG writer");
            Files.move(tmp, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException | RuntimeException e) {
            LOG.warning("cannot write the picture " + target + ": " + e);
        }
    }

    private static boolean isPng(Path p) {
        try (InputStream in = Files.newInputStream(p)) {
            return Arrays.equals(in.readNBytes(8), PNG_SIGNATURE) && Files.size(p) > 8;
        } catch (IOException e) {
            return false;
        }
    }

    private static Graphics2D smooth(BufferedImage img) {
        Graphics2D g = img.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        return g;
    }

    /** A face on a coloured disc; `variant` picks the eyes and the mouth. */
    private static BufferedImage avatar(Color back, Color face, int variant) {
        int s = 96;
        BufferedImage img = new BufferedImage(s, s, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = smooth(img);
        g.setColor(back);
        g.fillRect(0, 0, s, s);
        g.setColor(face);
        g.fillOval(18, 14, 60, 60);
        g.fillRoundRect(12, 70, 72, 40, 30, 30);
        g.setColor(Color.WHITE);
        int eye = 8 + variant % 3 * 2;
        g.fillOval(34 - eye / 2, 36, eye, eye);
        g.fillOval(62 - eye / 2, 36, eye, eye);
        g.setStroke(new BasicStroke(3f));
        if (variant % 2 == 0) g.drawArc(36, 44, 24, 16, 200, 140);
        else g.drawLine(38, 56, 58, 56);
        g.dispose();
        return img;
    }

    /** A game's icon: one large ice block on the game's gradient, with a mark that tells the games apart. */
    private static BufferedImage icon(int s, int seed) {
        BufferedImage img = new BufferedImage(s, s, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        g.setPaint(new java.awt.GradientPaint(0, 0, PALETTE[seed % PALETTE.length], s, s,
                PALETTE[(seed * 7 + 2) % PALETTE.length]));
        g.fillRect(0, 0, s, s);
        int m = s / 6;
        int w = s - 2 * m;
        g.setColor(new Color(0, 0, 0, 70));
        g.fillRoundRect(m + 2, m + 5, w, w, w / 3, w / 3);
        g.setColor(PALETTE[(seed * 3 + 5) % PALETTE.length]);
        g.fillRoundRect(m, m, w, w, w / 3, w / 3);
        g.setColor(new Color(255, 255, 255, 120));
        g.fillRoundRect(m + w / 8, m + w / 10, w / 3, w / 9, w / 16, w / 16);
        g.setColor(Color.WHITE);
        int c = s / 2;
        int r = w / 4;
        switch (seed % 4) {
            case 0 -> g.fillRect(c - r, c - r, 2 * r, 2 * r);
            case 1 -> {
                g.setStroke(new BasicStroke(r / 2.5f));
                g.drawOval(c - r, c - r, 2 * r, 2 * r);
            }
            case 2 -> g.fillPolygon(new int[] {c, c + r, c - r}, new int[] {c - r, c + r * 4 / 5, c + r * 4 / 5}, 3);
            default -> g.fillPolygon(new int[] {c, c + r, c, c - r}, new int[] {c - r, c, c + r, c}, 4);
        }
        g.dispose();
        return img;
    }

    /** Ice blocks on a gradient of two palette colours. */
    private static BufferedImage pattern(int s, int seed, int cells) {
        BufferedImage img = new BufferedImage(s, s, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = smooth(img);
        Color a = PALETTE[seed % PALETTE.length];
        Color b = PALETTE[(seed * 7 + 2) % PALETTE.length];
        g.setPaint(new java.awt.GradientPaint(0, 0, a, s, s, b));
        g.fillRect(0, 0, s, s);
        int cell = s / cells;
        for (int y = 0; y < cells; y++) {
            for (int x = 0; x < cells; x++) {
                if ((x * 3 + y * 5 + seed) % 4 != 0) continue;
                g.setColor(PALETTE[(x + y + seed) % PALETTE.length]);
                int m = Math.max(2, cell / 8);
                g.fillRoundRect(x * cell + m, y * cell + m, cell - 2 * m, cell - 2 * m, cell / 3, cell / 3);
                g.setColor(new Color(255, 255, 255, 120));
                g.fillRect(x * cell + 2 * m, y * cell + 2 * m, Math.max(1, cell / 4), Math.max(1, cell / 10));
            }
        }
        g.dispose();
        return img;
    }
}
