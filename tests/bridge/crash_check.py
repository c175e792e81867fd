#!/usr/bin/env python3
"""Runs CrashReportCheck in a JVM and judges how the process ended.

  vm-faults      the VM's own faults in compiled code, with crash reports on: exit status 0,
                 no report (the Java side checks the exceptions and the report).
  library-fault  a fault inside libtumblo.so: a report naming the signal with a backtrace
                 through the library, the VM's own error file, and a process ended by a signal.
"""
import argparse
import os
import resource
import shutil
import signal
import subprocess
import sys


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--java", required=True)
    parser.add_argument("--classpath", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("mode", choices=["vm-faults", "library-fault"])
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    error_file = os.path.join(args.out, "hs_err.log")
    command = [args.java, "-Xrs", "-Xcheck:jni", "-Djava.awt.headless=true",
               "-XX:ErrorFile=" + error_file, "-cp", args.classpath,
               "com.quillbox.Tumblo.itest.CrashReportCheck",
               args.library, args.probe, args.out, args.mode]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         timeout=240, preexec_fn=no_core)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    report_path = os.path.join(args.out, "CrashReport.txt")
    problems = []

    if args.mode == "vm-faults":
        if run.returncode != 0:
            problems.append("the VM did not end normally: status %d" % run.returncode)
        if os.path.exists(report_path):
            problems.append("a crash report was written")
    else:
        if run.returncode >= 0:
            problems.append("the process was not ended by a signal: status %d" % run.returncode)
        else:
            print("ended by signal %s" % signal.Signals(-run.returncode).name)
        if not os.path.exists(report_path):
            problems.append("no crash report")
        else:
            with open(report_path, errors="replace") as f:
                report = f.read()
            for needed in ("signal 11 (SEGV)", "fault address 0x", " = library + 0x",
                           "libtumblo.so", "backtrace:\n", "memory map:\n"):
                if needed not in report:
                    problems.append("the report lacks %r" % needed)
            trace = report[report.find("backtrace:\n"):report.find("memory map:\n")]
            frames = [line for line in trace.splitlines()[1:] if line.strip()]
            if len(frames) < 4 or not any("libtumblo.so" in f for f in frames):
                problems.append("the backtrace does not run through libtumblo.so:\n" + trace)
        # The VM still wrote its own error file, as without our handler.
        if not os.path.exists(error_file):
            problems.append("the VM wrote no error file")

    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
