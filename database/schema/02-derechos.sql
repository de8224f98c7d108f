-- Users and rights. A user holds the triple (system, function, option)
-- when one of his profiles of that system grants the pair (function,
-- option). Several programs insert into these tables by position, so the
-- column order of funciones, opciones, perfil_usuarios, perfil_funcion and
-- hpwd is fixed.

CREATE TABLE usuarios (
  usuario VARCHAR(30) NOT NULL PRIMARY KEY,
  password VARCHAR(30) NULL,
  expiracion DATETIME NULL,
  descripcion VARCHAR(60) NULL,
  email VARCHAR(80) NULL
)
GO

CREATE TABLE sistema (
  sistema VARCHAR(2) NOT NULL PRIMARY KEY,
  Nombre VARCHAR(60) NULL
)
GO

CREATE TABLE funciones (
  sistema VARCHAR(2) NOT NULL,
  funcion VARCHAR(1) NOT NULL,
  descripcion VARCHAR(60) NULL,
  PRIMARY KEY (sistema, funcion)
)
GO

CREATE TABLE opciones (
  opcion VARCHAR(3) NOT NULL,
  sistema VARCHAR(2) NOT NULL,
  funcion VARCHAR(1) NOT NULL,
  descripcion VARCHAR(60) NULL,
  PRIMARY KEY (sistema, opcion)
)
GO

-- empresas lists the companies a profile may see, in braces ("{}" all,
-- "{1,3}" companies 1 and 3); nomina the same for payroll types.
CREATE TABLE perfiles (
  idperfil INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  descripcion VARCHAR(60) NULL,
  sistema VARCHAR(2) NULL,
  empresas VARCHAR(255) NULL,
  nomina VARCHAR(255) NULL,
  actualizar VARCHAR(1) NULL,
  sueldo VARCHAR(1) NULL
)
GO

CREATE TABLE perfil_usuarios (
  idperfil INT NOT NULL,
  usuario VARCHAR(30) NOT NULL
)
GO

CREATE TABLE perfil_funcion (
  funcion VARCHAR(1) NOT NULL,
  opcion VARCHAR(3) NOT NULL,
  idperfil INT NOT NULL
)
GO

-- The cost centres a profile may see in the cost-centre program; no row
-- means every centre.
CREATE TABLE perfil_centro (
  idperfil INT NOT NULL,
  centro VARCHAR(15) NOT NULL,
  empresa INT NOT NULL
)
GO

-- Password policy, one row. rotacion_password is kept as text.
CREATE TABLE ctrl_usuarios (
  longitud_password INT NULL,
  requiere_numeros INT NULL,
  rotacion_password VARCHAR(3) NULL,
  dias_Vigencia INT NULL,
  dias_aviso INT NULL
)
GO

-- Password history, one row per change.
CREATE TABLE hpwd (
  usuario VARCHAR(30) NOT NULL,
  fch_modifico DATETIME NOT NULL,
  password VARCHAR(30) NULL
)
GO
