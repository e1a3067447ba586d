#!/usr/bin/env bash
# Shared by the printing tests and benchmarks: source it, then call start_print_system. It starts
# a CUPS scheduler of its own (its own configuration, spool, logs and socket in a new folder
# under /tmp, nothing on a network port), adds a cups-pdf queue "PDF" that writes each job as a
# PDF file into $pdf_out, and makes that queue the default printer. It exports CUPS_SERVER and
# CUPS_SERVERROOT, so that every program started afterwards prints there and reads no other
# default printer. stop_print_system stops that scheduler, removes the queue's cups-pdf settings
# and the folder; call it from the caller's EXIT trap (copy the logs in $cups_dir/log first).
#
# cups-pdf reads its settings only from /etc/cups: the queue's own file there,
# /etc/cups/cups-pdf-<instance>.conf, is made here and removed by stop_print_system. It runs as
# root (the scheduler starts it as root only when the scheduler runs as root).
#
# Sets: cups_dir (the folder), pdf_out (where the printed PDF files land), cupsd_pid.

cups_dir=""
pdf_out=""
cupsd_pid=""
cups_pdf_conf=""

stop_print_system() {
    if [[ -n "$cupsd_pid" ]]; then
        kill "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
        cupsd_pid=""
    fi
    if [[ -n "$cups_pdf_conf" ]]; then
        rm -f "$cups_pdf_conf"
        cups_pdf_conf=""
    fi
    if [[ -n "$cups_dir" ]]; then
        rm -rf "$cups_dir"
        cups_dir=""
    fi
}

# Returns non-zero with a message on stderr when it cannot start the print system.
start_print_system() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "printing through cups-pdf needs root (cups-pdf runs only under a root scheduler)" >&2
        return 1
    fi
    local tool
    for tool in cupsd lpadmin lpstat cupsaccept cupsreject /usr/lib/cups/backend/cups-pdf pdftocairo; do
        if ! command -v "$tool" >/dev/null && [[ ! -x "$tool" ]]; then
            echo "'$tool' is not installed (scripts/install_deps.sh installs cups, printer-driver-cups-pdf, poppler-utils)" >&2
            return 1
        fi
    done
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    [[ -f "$ppd" ]] || { echo "no cups-pdf PPD at $ppd" >&2; return 1; }

    # The filters run as the scheduler's user (lp): every folder on the way must let them pass.
    cups_dir=$(mktemp -d /tmp/payslip-cups.XXXXXX) || return 1
    pdf_out="$cups_dir/printed"
    mkdir -p "$cups_dir/root" "$cups_dir/spool/tmp" "$cups_dir/cache" "$cups_dir/state" \
        "$cups_dir/log" "$pdf_out"
    chmod 755 "$cups_dir" "$cups_dir/root" "$cups_dir/cache" "$cups_dir/state"
    chgrp lp "$cups_dir/spool" "$cups_dir/spool/tmp"
    chmod 710 "$cups_dir/spool"
    chmod 1770 "$cups_dir/spool/tmp"

    cat >"$cups_dir/cupsd.conf" <<EOF
Listen $cups_dir/cups.sock
LogLevel info
# Each job's document stays in the spool as the program handed it over (d00001-001, ...).
PreserveJobFiles Yes
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cat >"$cups_dir/cups-files.conf" <<EOF
ServerRoot $cups_dir/root
RequestRoot $cups_dir/spool
TempDir $cups_dir/spool/tmp
CacheDir $cups_dir/cache
StateDir $cups_dir/state
AccessLog $cups_dir/log/access_log
ErrorLog $cups_dir/log/error_log
PageLog $cups_dir/log/page_log
SystemGroup root
# Benchmarks print to a queue that writes into /dev/null.
FileDevice Yes
EOF
    # One cups-pdf instance per run, so that runs side by side never share an output folder.
    local instance="payslip_test_$$_$RANDOM"
    cups_pdf_conf="/etc/cups/cups-pdf-$instance.conf"
    # Its pages and its log stay in this run's folder.
    printf 'Out %s\nAnonDirName %s\nLabel 2\nLog %s\n' "$pdf_out" "$pdf_out" "$cups_dir/log" \
        >"$cups_pdf_conf" || {
        echo "cannot write $cups_pdf_conf" >&2
        cups_pdf_conf=""
        return 1
    }

    cupsd -F -c "$cups_dir/cupsd.conf" -s "$cups_dir/cups-files.conf" \
        >"$cups_dir/log/cupsd.out" 2>&1 &
    cupsd_pid=$!
    export CUPS_SERVER="$cups_dir/cups.sock"
    local _
    for _ in $(seq 1 100); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        kill -0 "$cupsd_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        echo "the CUPS scheduler did not start: $(tail -3 "$cups_dir/log/cupsd.out" "$cups_dir/log/error_log" 2>/dev/null)" >&2
        return 1
    fi
    # pdftocairo turns the job into PostScript with its fonts, so the printed PDF keeps its text.
    lpadmin -p PDF -v "cups-pdf:/$instance" -E -P "$ppd" \
        -o pdftops-renderer-default=pdftocairo 2>"$cups_dir/log/lpadmin.err" &&
        lpadmin -d PDF 2>>"$cups_dir/log/lpadmin.err" || {
        echo "lpadmin failed: $(cat "$cups_dir/log/lpadmin.err")" >&2
        return 1
    }
    # Clients read their own defaults (lpoptions, client.conf) from here: none.
    export CUPS_SERVERROOT="$cups_dir/client"
    mkdir -p "$CUPS_SERVERROOT"
    [[ "$(lpstat -d 2>/dev/null)" == *": PDF" ]] || {
        echo "PDF is not the default printer: $(lpstat -d 2>&1)" >&2
        return 1
    }
}

# The document the print system received for job <id>, as the program handed it over.
job_document() { printf '%s/spool/d%05d-001\n' "$cups_dir" "$1"; }

# wait_for_pdf <job id> [seconds]: waits until cups-pdf has written the PDF file of that job into
# $pdf_out, complete (cups-pdf writes a file with no permissions and opens it up when it is
# done), and prints its path. Files are named "<title>-job_<id>.pdf".
wait_for_pdf() {
    local id=$1 seconds=${2:-60} _ file
    for _ in $(seq 1 $((seconds * 10))); do
        for file in "$pdf_out"/*-job_"$id".pdf; do
            [[ -f "$file" && $(stat -c %a "$file") != 0 ]] && pdfinfo "$file" >/dev/null 2>&1 &&
                { echo "$file"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
