#pragma once
// Placeholder: the owning issue fills this header in.

class TcpLinkComponent {
 public:
  virtual ~TcpLinkComponent() = default;
};
