#!/bin/bash
# Installs what is missing, builds and starts the program in the working folder.
# When that folder has no "config.conf", it first creates a store database on a
# local MariaDB server kept in the user's data folder (loopback only), with its
# first administrator, whose generated password is printed once, and writes
# "config.conf". Later runs start that server when it is down and start the program.
#
# --rede: this is the store's server station. The local server also listens on
# the machine's network, the store database gets an account limited to the
# private address ranges, and "estacoes/config.conf" is written for the other
# stations (kind CLIENTE): copy it into each one's working folder. Run again,
# it keeps that account's password (the copied files stay good) unless
# --nova-senha is given.
#
# --banco: only starts the local server (after it was stopped), as it was set
# up; builds nothing, starts no program, changes no password.
set -u
source "$(dirname "$0")/common.sh"

REDE=""
NOVA_SENHA=""
SO_BANCO=""
for arg in "$@"; do
    case "$arg" in
        --rede) REDE=1 ;;
        --nova-senha) NOVA_SENHA=1 ;;
        --banco) SO_BANCO=1 ;;
        -h|--help)
            echo "uso: $0 [--rede [--nova-senha] | --banco]"
            echo "  --rede        abre o banco desta estação (servidor) à rede privada da loja e grava"
            echo "                estacoes/config.conf para as outras estações (uma vez só: de novo,"
            echo "                mantém a senha das estações)"
            echo "  --nova-senha  com --rede: troca a senha das estações e grava de novo"
            echo "                estacoes/config.conf (copie-o então para todas as estações)"
            echo "  --banco       só liga o MariaDB local desta máquina (depois de desligado),"
            echo "                sem compilar, sem abrir o programa e sem mudar senhas"
            exit 0 ;;
        *) echo "opção desconhecida: $arg (veja $0 --help)"; exit 2 ;;
    esac
done
if [ -n "$NOVA_SENHA" ] && [ -z "$REDE" ]; then
    echo "--nova-senha só vale com --rede."; exit 2
fi
if [ -n "$SO_BANCO" ] && [ -n "$REDE" ]; then
    echo "--banco não se combina com --rede."; exit 2
fi

DADOS="${XDG_DATA_HOME:-$HOME/.local/share}/pdv"
LOCAL="$DADOS/mariadb"
ROOT_CNF="$LOCAL/root.cnf"
# Present once --rede opened the local server to the store's network.
MARCA_REDE="$LOCAL/rede"

porta_local() { cat "$LOCAL/porta" 2>/dev/null; }

sql_root() { mariadb --defaults-file="$ROOT_CNF" "$@"; }

# This machine's first address in a private range (10/8, 172.16/12, 192.168/16).
ip_rede() {
    hostname -I 2>/dev/null | tr ' ' '\n' \
        | grep -E '^(10\.|192\.168\.|172\.(1[6-9]|2[0-9]|3[01])\.)' | head -1
}

# Starts the local server, creating it on the first call: root keeps only its
# socket account, with a generated password in a file of the owner's.
# InnoDB's cache: 1 GB holds a busy store's year; a quarter of the memory on a small machine.
tamanho_buffer() {
    local kb
    kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo 2>/dev/null)
    local quarto=$(( ${kb:-4194304} * 1024 / 4 ))
    local giga=$((1024 * 1024 * 1024))
    echo $(( quarto < giga ? quarto : giga ))
}

iniciar_local() {
    mkdir -p "$LOCAL" && chmod 700 "$DADOS" "$LOCAL" || return 1
    if [ -f "$MARCA_REDE" ]; then export PDV_MARIADB_BIND=0.0.0.0; fi
    pdv_mariadb_ativo "$LOCAL" && return 0
    [ -s "$LOCAL/porta" ] || pdv_free_port >"$LOCAL/porta"
    local novo=""
    [ -d "$LOCAL/data/mysql" ] || novo=1
    echo "== MariaDB local em ${PDV_MARIADB_BIND:-127.0.0.1}:$(porta_local) ($LOCAL)"
    # Connections a stalled server (a hung disk) leaves half made count as
    # errors of their station, and max_connect_errors of them block it until
    # FLUSH HOSTS: with the highest value no stall ever blocks a station.
    pdv_start_mariadb "$LOCAL" "$(porta_local)" \
        "--innodb-buffer-pool-size=$(tamanho_buffer) --max-connect-errors=4294967295" \
        || return 1
    [ -n "$novo" ] || return 0

    local senha_root
    senha_root="$(openssl rand -hex 24)" || return 1
    (umask 077; printf '[client]\nuser=root\npassword=%s\nsocket=%s\n' \
        "$senha_root" "$LOCAL/mysqld.sock" >"$ROOT_CNF")
    mariadb --no-defaults --socket="$LOCAL/mysqld.sock" -uroot <<SQL || return 1
DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1', 'root'@'$(hostname)',
    ''@'localhost', ''@'$(hostname)';
ALTER USER 'root'@'localhost' IDENTIFIED BY '$senha_root';
FLUSH PRIVILEGES;
SQL
}

# A new store database in the local server, with its own account, then "config.conf".
criar_loja() {
    local banco="pdv" n=1
    while [ -n "$(sql_root -N -e "select 1 from information_schema.schemata where schema_name='$banco'
                                  union select 1 from mysql.user where user='$banco'")" ]; do
        n=$((n + 1)); banco="pdv$n"
    done
    local senha porta
    senha="$(openssl rand -hex 16)" || return 1
    porta="$(porta_local)"
    # Through stdin: a password on the command line is visible to every user.
    sql_root <<SQL || return 1
CREATE USER '$banco'@'127.0.0.1' IDENTIFIED BY '$senha';
GRANT ALL PRIVILEGES ON \`$banco\`.* TO '$banco'@'127.0.0.1';
SQL

    echo "== Criando o banco da loja \"$banco\""
    local senha_admin
    if ! senha_admin="$(PDV_DB_SENHA="$senha" QT_QPA_PLATFORM=offscreen \
            "$PDV" --criar-banco 127.0.0.1 "$porta" "$banco" "$banco" 2>"$LOCAL/criar-banco.log")"; then
        cat "$LOCAL/criar-banco.log"
        echo "DROP USER IF EXISTS '$banco'@'127.0.0.1';" | sql_root
        return 1
    fi
    if ! PDV_DB_SENHA="$senha" QT_QPA_PLATFORM=offscreen \
            "$PDV" --gravar-config 127.0.0.1 "$porta" "$banco" "$banco"; then
        return 1
    fi
    echo
    echo "=================================================================="
    echo " Banco \"$banco\" criado. Primeiro acesso ao programa:"
    echo "   Usuário: admin"
    echo "   Senha:   $senha_admin"
    echo " Anote a senha agora: ela não será mostrada de novo."
    echo "=================================================================="
    echo
}

# Opens the local server to the store's private network: it listens on every
# address, the store's database gets an account for the private ranges only
# (its own generated password), and the other stations' "config.conf" is written.
# Once that account exists its password stays, so that the files already
# copied to the stations keep working; --nova-senha gives it a new one.
abrir_rede() {
    local banco="$1" ip senha porta
    ip="$(ip_rede)"
    if [ ! -f "$MARCA_REDE" ]; then
        : >"$MARCA_REDE" || return 1
        if pdv_mariadb_ativo "$LOCAL"; then
            echo "== Reiniciando o MariaDB local para ouvir a rede"
            pdv_stop_mariadb "$LOCAL"
        fi
    fi
    iniciar_local || return 1
    porta="$(porta_local)"
    local pasta="$PWD/estacoes"
    local existe
    existe="$(sql_root -N -e "select count(*) from mysql.user
                              where user='$banco' and host='192.168.0.0/255.255.0.0'")" || return 1
    if [ "$existe" != 0 ] && [ -z "$NOVA_SENHA" ]; then
        echo
        echo "=================================================================="
        echo " Banco \"$banco\" já aberto à rede da loja (porta $porta)."
        echo " A senha das estações não mudou: o config.conf que elas têm continua valendo."
        if [ ! -f "$pasta/config.conf" ]; then
            echo " Não há $pasta/config.conf nesta pasta: para gravá-lo de novo,"
            echo " rode com --rede --nova-senha e copie o novo arquivo para TODAS as estações."
        elif [ "$(sed -n 1p "$pasta/config.conf")" != "$ip" ]; then
            echo " ATENÇÃO: o endereço desta máquina mudou ($(sed -n 1p "$pasta/config.conf") -> $ip)."
            echo " As estações procuram o endereço antigo: fixe o endereço antigo nesta máquina,"
            echo " ou rode com --rede --nova-senha e copie o novo $pasta/config.conf"
            echo " para TODAS as estações."
        fi
        echo "=================================================================="
        echo
        return 0
    fi
    senha="$(openssl rand -hex 16)" || return 1
    sql_root <<SQL || return 1
CREATE USER IF NOT EXISTS '$banco'@'10.0.0.0/255.0.0.0', '$banco'@'172.16.0.0/255.240.0.0',
    '$banco'@'192.168.0.0/255.255.0.0';
ALTER USER '$banco'@'10.0.0.0/255.0.0.0' IDENTIFIED BY '$senha';
ALTER USER '$banco'@'172.16.0.0/255.240.0.0' IDENTIFIED BY '$senha';
ALTER USER '$banco'@'192.168.0.0/255.255.0.0' IDENTIFIED BY '$senha';
GRANT ALL PRIVILEGES ON \`$banco\`.* TO '$banco'@'10.0.0.0/255.0.0.0';
GRANT ALL PRIVILEGES ON \`$banco\`.* TO '$banco'@'172.16.0.0/255.240.0.0';
GRANT ALL PRIVILEGES ON \`$banco\`.* TO '$banco'@'192.168.0.0/255.255.0.0';
FLUSH PRIVILEGES;
SQL
    (umask 077; mkdir -p "$pasta") || return 1
    (cd "$pasta" && PDV_DB_SENHA="$senha" QT_QPA_PLATFORM=offscreen \
        "$PDV" --gravar-config-cliente "$ip" "$porta" "$banco" "$banco") || return 1
    echo
    echo "=================================================================="
    echo " Banco \"$banco\" aberto à rede da loja em $ip:$porta."
    echo " Para cada outra estação: copie $pasta/config.conf"
    echo " para a pasta de trabalho dela e rode scripts/run.sh lá."
    if [ -n "$NOVA_SENHA" ] && [ "$existe" != 0 ]; then
        echo " A senha das estações mudou: até receber este arquivo, as outras"
        echo " estações não entram no banco."
    fi
    echo " (Libere a porta $porta no firewall desta máquina, se houver um.)"
    echo "=================================================================="
    echo
}

# Only the local server, as it was set up (on the store's network after --rede).
if [ -n "$SO_BANCO" ]; then
    if [ ! -d "$LOCAL/data/mysql" ]; then
        echo "Não há MariaDB local desta estação em $LOCAL: rode $0 para criá-lo."
        exit 1
    fi
    if pdv_mariadb_ativo "$LOCAL"; then
        echo "O MariaDB local já está ligado (porta $(porta_local))."
        exit 0
    fi
    iniciar_local || { echo "Não foi possível iniciar o MariaDB local."; exit 1; }
    echo "MariaDB local ligado (porta $(porta_local)): as estações que esperam por ele entram sozinhas."
    exit 0
fi

if [ -n "$REDE" ] && [ -z "$(ip_rede)" ]; then
    echo "--rede: esta máquina não tem endereço IPv4 de rede privada (10.x, 172.16-31.x, 192.168.x);"
    echo "as outras estações não a alcançariam. Ligue-a à rede da loja e rode de novo."
    exit 1
fi

pdv_install_packages || exit 1
BUILD="${PDV_BUILD_DIR:-$PDV_ROOT/build}"
echo "== Compilando"
pdv_build "$BUILD" pdv || exit 1
PDV="$BUILD/pdv"

if [ ! -f config.conf ]; then
    iniciar_local || { echo "Não foi possível iniciar o MariaDB local."; exit 1; }
    criar_loja || { echo "Não foi possível criar o banco da loja."; exit 1; }
else
    host="$(sed -n 1p config.conf)"
    porta="$(sed -n 2p config.conf)"
    if [ "$host" = 127.0.0.1 ] && [ -n "$porta" ] && [ "$porta" = "$(porta_local)" ]; then
        iniciar_local || { echo "Não foi possível iniciar o MariaDB local."; exit 1; }
    elif [ -n "$REDE" ]; then
        echo "--rede: \"config.conf\" desta pasta não aponta para o MariaDB local desta máquina."
        exit 1
    fi
fi

if [ -n "$REDE" ]; then
    abrir_rede "$(sed -n 5p config.conf)" || { echo "Não foi possível abrir o banco à rede."; exit 1; }
fi

echo "== Iniciando o programa em $PWD"
exec "$PDV"
