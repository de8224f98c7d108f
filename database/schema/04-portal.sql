-- Employer portal: the companies chosen in each session, under the
-- session key the portal draws (1 to 10000).

CREATE TABLE tmpAccesoBrisendal (
  llave INT NOT NULL,
  empresa INT NOT NULL
)
GO
