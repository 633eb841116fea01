// Defines one global integer, which starts at zero as statics do.
int dummy;
