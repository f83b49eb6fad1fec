#!/bin/sh
# Merge printing side by side with the peer (gLabels 3.4, glabels-3-batch):
# the same card (10-up 91 x 55 mm on A4, a box, a 64 x 64 logo, three bound
# texts) and the same generated records, 1,000 and 10,000 of them, printed
# to PDF in one run. The peer is skipped when it is not installed.
# usage: bench/merge_vs_peer.sh BUILD_DIR PEER_BENCH_DIR [WORKDIR]
# BOLD_NAME=1 sets this program's name text in bold ＭＳ 明朝 (IPAMincho without a
# bold face), as the peer's card has it, and checks that pdftotext finds every name.
# Prints one TSV line per run: who, records, wall s, CPU s (user + system), max RSS KiB, pages,
# PDF bytes.
set -eu
BUILD=$(cd "$1" && pwd)
PEER=$(cd "$2" && pwd)
WORK=${3:-$(mktemp -d)}
mkdir -p "$WORK"
COUNTS=${COUNTS:-"1000 10000"}
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/{print $2}'; }
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
printf 'who\trecords\twall_s\tcpu_s\tmaxrss_kib\tpages\tpdf_bytes\n'
cpu() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%.2f", u + s }'; }
for n in $COUNTS; do
    python3 "$PEER/gen_csv.py" "$n" "$WORK/records-$n.csv"
    # This program: the benchmark builds the card, imports the records and prints.
    env VELLUM_BENCH_CSV="$WORK/records-$n.csv" VELLUM_BENCH_BOLD_NAME="${BOLD_NAME:-0}" VELLUM_BENCH_MERGE_PDF="$WORK" QT_QPA_PLATFORM=offscreen \
        time -f '%e %M %U %S' -o "$WORK/time-vellum-$n.txt" \
        "$BUILD/bench/bench_print" --benchmark_filter="BM_MergePrintToPdf/$n/" >"$WORK/vellum-$n.log" 2>&1
    set -- $(tail -1 "$WORK/time-vellum-$n.txt")
    printf 'vellum4\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$1" "$(cpu "$3" "$4")" "$2" "$(pages "$WORK/merge-$n.pdf")" "$(size "$WORK/merge-$n.pdf")"
    if [ "${BOLD_NAME:-0}" != 0 ]; then
        # Every name of the records, as text of the PDF (spaces as the extraction guesses them).
        pdftotext -raw "$WORK/merge-$n.pdf" - | tr -d ' ' >"$WORK/merge-$n.txt"
        missing=$(tail -n +2 "$WORK/records-$n.csv" | cut -d, -f1 | tr -d ' ' | sort -u | while read -r name; do
            grep -qF "$name" "$WORK/merge-$n.txt" || echo x; done | wc -l)
        printf 'vellum4\t%s\tnames missing from pdftotext: %s\n' "$n" "$missing"
    fi
    if command -v glabels-3-batch >/dev/null 2>&1; then
        cp "$PEER/meishi-10up.glabels" "$PEER/logo.png" "$WORK/"
        (cd "$WORK" && unset DISPLAY; env time -f '%e %M %U %S' -o "time-peer-$n.txt" \
            glabels-3-batch -o "peer-$n.pdf" -i "records-$n.csv" meishi-10up.glabels >/dev/null 2>&1 || true)
        set -- $(tail -1 "$WORK/time-peer-$n.txt")
        printf 'glabels\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$1" "$(cpu "$3" "$4")" "$2" "$(pages "$WORK/peer-$n.pdf")" "$(size "$WORK/peer-$n.pdf")"
    else
        printf 'glabels\t%s\tskipped (glabels-3-batch is not installed)\n' "$n"
    fi
done
