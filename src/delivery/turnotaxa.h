#ifndef TURNOTAXA_H
#define TURNOTAXA_H

// True when "now" (Relogio) lies in a delivery shift whose fee for today is the
// reduced one: config tag 45 holds the shift times "hh:mm-hh:mm-hh:mm-hh:mm"
// (shift 1 start and end, shift 2 start and end), tag 46 the fourteen fee kinds
// "1" normal / "2" reduced, Monday shift 1 first. A shift whose start equals
// its end is off; one that starts after it ends (past midnight) never matches.
bool turnoTaxaReduzida();

#endif
