package com.quillbox.Tumblo.sim;

import java.util.ArrayList;
import java.util.List;

/** Local notifications the game schedules, and whether pushes are on. */
final class PushSchedule extends ServiceSection {
    PushSchedule(ServiceCore core) {
        super(core);
    }

    public boolean isPushOn() {
        synchronized (core) {
            return s.pushOn;
        }
    }

    public void setPushOn(boolean on) {
        synchronized (core) {
            s.pushOn = on;
        }
        requestSave();
    }

    public void cleanAllPush() {
        synchronized (core) {
            s.pushes.clear();
        }
        requestSave();
    }

    public void delayPush(String a, String b, String c) {
        schedule(new ServiceState.ScheduledPush("delay", a == null ? "" : a, List.of(str(a), str(b), str(c))));
    }

    public void repeatedPush(String key, String text, int n, int day, boolean flag, String time) {
        schedule(new ServiceState.ScheduledPush("repeat", key == null ? "" : key,
                List.of(str(key), str(text), n, day, flag, str(time))));
    }

    public void cancelPush(String key) {
        synchronized (core) {
            s.pushes.removeIf(p -> p.key.equals(key));
        }
        requestSave();
    }

    private void schedule(ServiceState.ScheduledPush push) {
        synchronized (core) {
            s.pushes.removeIf(p -> p.key.equals(push.key));
            s.pushes.add(push);
        }
        requestSave();
    }

    private static String str(String v) {
        return v == null ? "" : v;
    }

    /** The scheduled notifications, one line each in the call log's form ("repeat ComeBack ..."). */
    public List<String> scheduledPushes() {
        synchronized (core) {
            List<String> lines = new ArrayList<>();
            for (ServiceState.ScheduledPush p : s.pushes) lines.add(CallLog.format(p.kind, p.args.toArray()));
            return lines;
        }
    }
}
