#pragma once
// What the page walk and the repaint ask of the timed-sequence performer,
// which lives above the engine: the walk hands it a sequence object it
// reached, the repaint asks it to repaint what of the sequence is due (and to
// ask its shown questions again).

#include "platform/base/WinTypes.h"

class CDC;
class CQMTS;
class CSite;

class CSequencePerformer {
 public:
  virtual ~CSequencePerformer() = default;
  // The walk reached the sequence object at `index` of layer 0 of `site`:
  // the performer takes it and hides the sequence's objects.
  virtual void BeginSequence(CSite& site, CQMTS& sequence, int index) = 0;
  // Repaints the sequence's due, shown objects: the end marker's index, after
  // which the repaint goes on; an index not beyond the sequence's own when
  // it has none or a question of it waits (the repaint then goes on after
  // the end marker it finds, or ends).
  virtual int RepaintSequence(CSite& site, CQMTS& sequence, int index, CDC* dc) = 0;
};
