#pragma once
// Placeholder: the owning issue fills this header in.

class FilterDesignComponent {
 public:
  virtual ~FilterDesignComponent() = default;
};
