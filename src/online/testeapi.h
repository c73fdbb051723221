#ifndef TESTEAPI_H
#define TESTEAPI_H

// Connection test of the online ordering service: GET "/orders/teste/"; true
// when the reply's "status" is the boolean true.
bool testeApi();

#endif
