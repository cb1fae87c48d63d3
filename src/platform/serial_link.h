#pragma once
// Placeholder: the owning issue fills this header in.

class SerialLinkComponent {
 public:
  virtual ~SerialLinkComponent() = default;
};
