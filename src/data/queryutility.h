#ifndef QUERYUTILITY_H
#define QUERYUTILITY_H

// Every domain of the query layer. A file includes only the domain headers
// (queryutility_<domain>.h) whose functions it calls; this header is for the
// few that use nearly all of them.

#include "data/queryutility_geral.h"
#include "data/queryutility_config.h"
#include "data/queryutility_auditoria.h"
#include "data/queryutility_atualizacao.h"
#include "data/queryutility_pedidos.h"
#include "data/queryutility_cart.h"
#include "data/queryutility_mesas.h"
#include "data/queryutility_leiturapedidos.h"
#include "data/queryutility_cardapio.h"
#include "data/queryutility_catalogo.h"
#include "data/queryutility_promocoes.h"
#include "data/queryutility_usuarios.h"
#include "data/queryutility_sat.h"
#include "data/queryutility_clientes.h"
#include "data/queryutility_enderecos.h"
#include "data/queryutility_pagamentos.h"
#include "data/queryutility_ruas.h"
#include "data/queryutility_estoque.h"
#include "data/queryutility_entradas.h"
#include "data/queryutility_integracao.h"
#include "data/queryutility_consumo.h"
#include "data/queryutility_caixa.h"
#include "data/queryutility_pessoal.h"
#include "data/queryutility_vouchers.h"
#include "data/queryutility_impressao.h"

#endif
