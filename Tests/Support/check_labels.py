"""Every test of the suite carries exactly one label, and "concurrent" is exactly the tests whose
name holds Concurrent: the ThreadSanitizer stage selects by that label, so a concurrency test
without it would silently never run under ThreadSanitizer.

    python3 check_labels.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

LABELS = {"fast", "end-to-end", "concurrent"}


def labels_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return prop["value"]
    return []


def faults(tests):
    found = []
    for test in tests:
        name, labels = test["name"], labels_of(test)
        if len(labels) != 1 or labels[0] not in LABELS:
            found.append(f"{name}: labels {labels}, expected one of {sorted(LABELS)}")
        elif ("Concurrent" in name) != (labels[0] == "concurrent"):
            found.append(f"{name}: labelled {labels[0]}, but concurrent is for the names holding Concurrent")
    return found


def main(ctest, build):
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    found = faults(tests)
    for line in found:
        print(line)
    print(f"{len(tests)} tests read, {len(found)} mislabelled")
    return 1 if found or not tests else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
