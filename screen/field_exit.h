#pragma once
// How a key ends, and so how a field visit ends: in the field still, or
// where the form goes from it.
namespace karven {

enum class FieldExit {
  Stay,       // the key is dealt with; the visit reads the next one
  Full,       // the last position was filled: on to the next field
  Previous,   // to the field before
  Next,       // to the next field
  Finish,     // the form is done once its critical fields hold values
  SameField,  // this field again, from its start
  Abandon,    // out of the form, its values as they were
  First,      // to the first field
};

}  // namespace karven
