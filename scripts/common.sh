# Shared by run.sh, test.sh and bench.sh.

PDV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the build, the program and the tests need.
PDV_PACKAGES="build-essential clang cmake ccache pkg-config qtbase5-dev qtbase5-dev-tools
 libqt5sql5-mysql libqt5serialport5-dev qtmultimedia5-dev libqt5multimedia5-plugins
 qttranslations5-l10n libquazip1-qt5-dev librabbitmq-dev mariadb-server mariadb-client rabbitmq-server
 socat openssl tzdata ninja-build python3-aiosmtpd gstreamer1.0-plugins-good libmariadb-dev"

pdv_sudo() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are missing (nothing when all are there).
pdv_install_packages() {
    local missing=""
    for p in $PDV_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Instalando pacotes:$missing"
        pdv_sudo apt-get update -q
        pdv_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
    fi
}

# Configures and builds into $1 (default build/); only target $2 when given.
pdv_build() {
    local dir="${1:-$PDV_ROOT/build}" alvo="${2:+--target $2}"
    export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
    export CCACHE_BASEDIR="$PDV_ROOT"
    # Another clone or worktree of the project shares the cached objects.
    export CCACHE_NOHASHDIR=1
    # A miss costs no extra preprocessor run: the compiler's own list of
    # headers (-MD) identifies the object.
    export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
    # Precompiled headers are only cached when ccache may skip these checks.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    mkdir -p "$CCACHE_DIR"
    local usa_ccache=""
    command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_DISABLE:-}" ] && usa_ccache=1
    [ -n "$usa_ccache" ] && ccache -z >/dev/null 2>&1
    # Clang, unless CC/CXX name another compiler: with its precompiled header a
    # clean build takes a fifth of GCC's time. A folder configured with another
    # compiler is configured again (its objects are rebuilt once).
    local cc="${CC:-}" cxx="${CXX:-}"
    if [ -z "$cxx" ] && command -v clang++ >/dev/null 2>&1; then
        cc=clang; cxx=clang++
    fi
    if [ -n "$cxx" ] && [ -f "$dir/CMakeCache.txt" ] \
        && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$(basename "$cxx")\$" "$dir/CMakeCache.txt" \
        && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$cxx\$" "$dir/CMakeCache.txt"; then
        echo "== Nova configuração de $dir para o compilador $cxx"
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    # Ninja for a new build folder; one configured before keeps its generator.
    local gerador=""
    if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
        gerador="-G Ninja"
    fi
    local compilador=(env)
    [ -n "$cc" ] && compilador+=(CC="$cc")
    [ -n "$cxx" ] && compilador+=(CXX="$cxx")
    "${compilador[@]}" cmake -S "$PDV_ROOT" -B "$dir" $gerador -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
    cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" $alvo || return 1
    # Under Ninja a changed form regenerates its ui_*.h during the build, after
    # the objects that include it were judged up to date: a second pass builds
    # them (it does nothing when nothing changed).
    cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" $alvo >/dev/null || return 1
    if [ -n "$usa_ccache" ]; then
        echo "== Cache do compilador (ccache) nesta compilação:"
        ccache -s 2>/dev/null | grep -Ei "hits|misses|cacheable" | sed 's/^/   /'
    fi
}

pdv_free_port() {
    python3 - <<'PY' 2>/dev/null || echo $(( 20000 + RANDOM % 20000 ))
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

# Starts a MariaDB server in folder $1 on 127.0.0.1:$2 (socket $1/mysqld.sock),
# or on the address in PDV_MARIADB_BIND (0.0.0.0: every network of the machine).
# The first start initialises the data folder.
pdv_start_mariadb() {
    local dir="$1" port="$2" extra="${3:-}"
    mkdir -p "$dir"
    local user_opt="--user=$(id -un)"
    if [ ! -d "$dir/data/mysql" ]; then
        mariadb-install-db --no-defaults --datadir="$dir/data" $user_opt \
            --auth-root-authentication-method=normal >"$dir/install.log" 2>&1 || {
            cat "$dir/install.log"; return 1; }
    fi
    # A temporary folder of its own: a server starting on the machine's /tmp
    # removes the temporary tables another server keeps there.
    mkdir -p "$dir/tmp"
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --tmpdir="$dir/tmp" \
        --port="$port" --bind-address="${PDV_MARIADB_BIND:-127.0.0.1}" $user_opt --skip-log-bin \
        --pid-file="$dir/mysqld.pid" --max-connections=1000 \
        --character-set-server=utf8mb4 $extra >"$dir/mysqld.log" 2>&1 &
    for _ in $(seq 60); do
        pdv_mariadb_ativo "$dir" && return 0
        sleep 1
    done
    echo "MariaDB não respondeu:"; tail -20 "$dir/mysqld.log"; return 1
}

# True when the server of folder $1 answers on its socket (a refused login
# still counts: the root account may have a password).
pdv_mariadb_ativo() {
    mariadb-admin --no-defaults --socket="$1/mysqld.sock" --connect-timeout=2 ping >/dev/null 2>&1
}

pdv_stop_mariadb() {
    local dir="$1"
    [ -f "$dir/mysqld.pid" ] && kill "$(cat "$dir/mysqld.pid")" 2>/dev/null
    for _ in $(seq 30); do [ -f "$dir/mysqld.pid" ] || return 0; sleep 1; done
}
